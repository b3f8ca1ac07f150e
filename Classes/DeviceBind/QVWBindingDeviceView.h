#pragma once

#include "DeviceBind/QVWBindingDeviceViewDelegate.h"
#include "uikit/UIView.h"

#include <memory>
#include <optional>
#include <string>

class QVWButton;
class QVWEnterRandomCodeView;
class UIActivityIndicatorView;
class UIButton;
class UIImage;
class UIImageView;
class UILabel;
enum class QVWButtonStyle : int;

// The binding screen's face: the device's picture and name, a status, a spinner and the
// buttons of each display state, or the random-code entry. Taps reach the delegate as action
// codes; the view never talks to the hub.
class QVWBindingDeviceView : public UIView {
public:
    static constexpr int kActionButtonTag = 1001;
    static constexpr int kOkButtonTag = 1002;
    static constexpr int kNoButtonTag = 1003;
    static constexpr int kGuideButtonTag = 1004;
    static constexpr const char* kBindFailHint = "*请将手机靠近设备，尝试重新绑定";

    // Use these: the buttons report to the finished view.
    static std::shared_ptr<QVWBindingDeviceView> initWithFrame(const CGRect& frame);
    static std::shared_ptr<QVWBindingDeviceView> init() { return initWithFrame(CGRectZero); }
    explicit QVWBindingDeviceView(const CGRect& frame = CGRectZero);

    std::shared_ptr<QVWBindingDeviceViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<QVWBindingDeviceViewDelegate>& delegate) { m_delegate = delegate; }

    // The name titles states 1 and 2; the picture loads from the address, showing the
    // placeholder meanwhile (or for good without an address).
    void setDeviceName(const std::string& name, const std::optional<std::string>& imageUrl, std::shared_ptr<UIImage> placeHolderImage);
    // Applies a QVWBindingDeviceViewState; other values are only stored.
    void changeBindingStateTo(unsigned state);
    void setInputCodeLength(int length);
    void buttonAction(const UIButton& button);

    unsigned currentState() const { return m_currentState; }
    int inputCodeLength() const { return m_inputCodeLength; }
    const std::string& deviceName() const { return m_deviceName; }
    const std::shared_ptr<QVWEnterRandomCodeView>& enterRandomCodeView();
    const std::shared_ptr<UIView>& bindingView() const { return m_bindingView; }
    const std::shared_ptr<UIImageView>& imageView() const { return m_imageView; }
    const std::shared_ptr<UILabel>& firstLabel() const { return m_firstLabel; }
    const std::shared_ptr<UILabel>& secondLabel() const { return m_secondLabel; }
    const std::shared_ptr<UILabel>& bindFailLabel() const { return m_bindFailLabel; }
    const std::shared_ptr<QVWButton>& actionButton() const { return m_actionButton; }
    const std::shared_ptr<QVWButton>& okBtn() const { return m_okBtn; }
    const std::shared_ptr<QVWButton>& noBtn() const { return m_noBtn; }
    const std::shared_ptr<UIButton>& guideBtn() const { return m_guideBtn; }
    const std::shared_ptr<UIActivityIndicatorView>& activityIndicator() const { return m_activityIndicator; }

private:
    void commonInit();
    void initializedPrivateViews();
    void makeConstraints();
    std::shared_ptr<QVWButton> makeButton(QVWButtonStyle style, int tag, const std::string& title);
    void waitBindingUI();
    void bindingUI();
    void waitingInputUI();
    void bindFailedUI();
    void bindSucceedUI();
    void waitingSwitchActiveUI();
    void updateInputRandomCodeView();
    // Shows the binding widgets, hides the code entry and the optional widgets not listed.
    void showBindingView(bool bindFail, bool guide, bool answers);
    void setSpinning(bool spinning);

    std::weak_ptr<QVWBindingDeviceViewDelegate> m_delegate;
    unsigned m_currentState { 0 };
    int m_inputCodeLength { 4 };
    std::string m_deviceName;
    std::shared_ptr<QVWEnterRandomCodeView> m_enterRandomCodeView;
    std::shared_ptr<UIView> m_bindingView;
    std::shared_ptr<UIImageView> m_imageView;
    std::shared_ptr<UILabel> m_firstLabel;
    std::shared_ptr<UILabel> m_secondLabel;
    std::shared_ptr<UILabel> m_bindFailLabel;
    std::shared_ptr<QVWButton> m_actionButton;
    std::shared_ptr<QVWButton> m_okBtn;
    std::shared_ptr<QVWButton> m_noBtn;
    std::shared_ptr<UIButton> m_guideBtn;
    std::shared_ptr<UIActivityIndicatorView> m_activityIndicator;
};
