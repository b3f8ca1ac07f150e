#pragma once

#include "BaseViewController/JXDeviceManagerViewController.h"
#include "DeviceBind/JXBindingDelegate.h"
#include "DeviceBind/QVWBindingDeviceViewDelegate.h"
#include "DeviceBind/QVWChooseActivetyDeviceViewController.h"
#include "DeviceBind/QVWEnterRandomCodeViewDelegate.h"
#include "QVDeviceManager/Core/QVDeviceManagerDelegate.h"

#include <memory>
#include <optional>
#include <string>

class NSTimer;
class QVWBindingDeviceView;

// Binds the device the search found: pairs through the hub, asks for the random code the
// wristband shows (55 s from the first request), and after success asks which wristband is
// the activity tracker or opens the device's detail screen in place of the add-device flow.
class JXBindingViewController : public JXDeviceManagerViewController,
                                public QVWBindingDeviceViewDelegate,
                                public QVWEnterRandomCodeViewDelegate,
                                public QVDeviceManagerDelegate,
                                public QVWChooseActivetyDeviceViewControllerDelegate {
public:
    static constexpr double kRandomCodeTimeout = 55.0;
    static constexpr double kCodeRejectedHintDuration = 1.5;
    static constexpr double kWrongCodeHintDuration = 2.0;
    static constexpr double kActiveDeviceFailureHintDuration = 1.5;

    std::shared_ptr<JXBindingDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<JXBindingDelegate>& delegate) { m_delegate = delegate; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    ~JXBindingViewController() override;

    const std::shared_ptr<QVWBindingDeviceView>& bindingDeviceView();
    bool isInputCodeError() const { return m_isInputCodeError; }
    int codeLength() const { return m_codeLength; }
    const std::shared_ptr<NSTimer>& randomCodeTimer() const { return m_randomCodeTimer; }
    const std::shared_ptr<QVDevice>& bindedDevice() const { return m_bindedDevice; }
    const std::optional<std::string>& iconImageUrl() const { return m_iconImageUrl; }
    const std::shared_ptr<QVDevice>& preActivityDevice() const { return m_preActivityDevice; }

    void setUpBindingDeviceView();
    void startPairDeviceInfo(const std::shared_ptr<QVDevice>& device);
    void canclePairingRawDeviceInfo(const std::shared_ptr<QVDevice>& device);
    void showCurrentBindedDevice();
    void openDeviceInfoWithDevice(const std::shared_ptr<QVDevice>& device);

    // The device to bind, from the base; the hub's bind news below share the name.
    using JXDeviceManagerViewController::device;
    // QVDeviceManagerDelegate
    void device(const std::shared_ptr<QVDevice>& device, QVDeviceBindState bindState, int netCode, const std::string& netMsg) override;
    // QVWBindingDeviceViewDelegate
    void qvwBindingDeviceViewDidTapAtionType(unsigned actionType) override;
    // QVWEnterRandomCodeViewDelegate
    void enterRandomCodeView(QVWEnterRandomCodeView& view, const std::string& code) override;
    // QVWChooseActivetyDeviceViewControllerDelegate
    void chooseActivetyDeviceViewControllerCertainButtonClicked(QVWChooseActivetyDeviceViewController& controller) override;
    void chooseActivetyyDeviceViewControllerLastActiveDeviceButtonClicked(QVWChooseActivetyDeviceViewController& controller) override;

private:
    void createUI();
    void handleBindStatusInputRandomCodeWihtLength(int length);
    void handleBindStatusInputCodeFailed();
    // How far above the screen's middle the hint of a refused code stands.
    CGFloat codeRejectedHintOffset();
    void handleBindStatusSuccess();
    void handleBindStatusFailedWithNetCode(int netCode);
    void bindingInputCodeUI();
    void startRandomCodeTimer();
    void stopRandomCodeTimer();
    void randomCodeTimeTimeout();
    std::optional<std::string> productImageUrlForName(const std::string& name) const;

    std::weak_ptr<JXBindingDelegate> m_delegate;
    std::shared_ptr<QVWBindingDeviceView> m_bindingDeviceView;
    bool m_isInputCodeError { false };
    int m_codeLength { 0 };
    std::shared_ptr<NSTimer> m_randomCodeTimer;
    std::shared_ptr<QVDevice> m_bindedDevice;
    std::optional<std::string> m_iconImageUrl;
    std::shared_ptr<QVDevice> m_preActivityDevice;
};
