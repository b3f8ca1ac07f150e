#pragma once

#include "OTA/QVWRondelV207HintViewControllerDelegate.h"
#include "QVBluetoothUIKit/BaseViewController/QVWBaseViewController.h"
#include "QVBluetoothUIKit/TKAlert/TKAlertViewControllerDelegate.h"
#include "QVDeviceManager/Interface/DeviceManager/ota/QVWOTAUtility.h"

#include <memory>

class QVDevice;
class QVWGradientView;
class TKAlertViewController;
class UIBarButtonItem;
class UIButton;
class UIImageView;
class UILabel;
class UINavigationController;
class UIScrollView;

// Steps an older band needs before its upgrade: ignore the band in the phone's Bluetooth
// settings and quit the apps connected to it. Next checks network, Bluetooth and connection;
// a pass shows the ready alert, whose button hands over to the delegate; a failure shows its
// hint and lets the user try again or leave.
class QVWRondelV207HintViewController : public QVWBaseViewController, public TKAlertViewControllerDelegate {
public:
    static std::shared_ptr<QVWRondelV207HintViewController> make() { return std::make_shared<QVWRondelV207HintViewController>(); }
    // A hint screen alone in a new navigation controller, for the caller to present.
    static std::shared_ptr<UINavigationController> wrappInUINavigationControllerWithDelegate(
        std::weak_ptr<QVWRondelV207HintViewControllerDelegate> delegate, std::shared_ptr<QVDevice> deviceInfo);

    const std::shared_ptr<QVDevice>& deviceInfo() const { return m_deviceInfo; }
    void setDeviceInfo(std::shared_ptr<QVDevice> device) { m_deviceInfo = std::move(device); }
    std::shared_ptr<QVWRondelV207HintViewControllerDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<QVWRondelV207HintViewControllerDelegate> delegate) { m_delegate = std::move(delegate); }

    void loadView() override;
    void viewDidLoad() override;
    void updateViewConstraints() override;

    // The two pictures' heights and the space around them, with each text a line of its font's
    // size or, where it wraps or its font's line is taller, the height it needs.
    CGFloat contentViewHeight();

    void tryPop(UIBarButtonItem* sender);
    void didTapConfirmButton(UIButton* sender);
    void handleUpgradeCheckResult(QVWOTAUpgradeCheckResult result);

    // TKAlertViewControllerDelegate: the ready alert's button proceeds.
    void alertViewClickedButtonAtIndex(TKAlertViewController& alert, long index) override;

    const std::shared_ptr<QVWGradientView>& gradientView() const { return m_gradientView; }
    const std::shared_ptr<UIScrollView>& scrollView() const { return m_scrollView; }
    const std::shared_ptr<UIView>& contentView() const { return m_contentView; }
    const std::shared_ptr<UILabel>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<UILabel>& quiteWechatLabel() const { return m_quiteWechatLabel; }
    const std::shared_ptr<UILabel>& hintLabel1() const { return m_hintLabel1; }
    const std::shared_ptr<UILabel>& hintLabel2() const { return m_hintLabel2; }
    const std::shared_ptr<UILabel>& extraHintLabel1() const { return m_extraHintLabel1; }
    const std::shared_ptr<UILabel>& hintLabel3() const { return m_hintLabel3; }
    const std::shared_ptr<UIImageView>& imageView1() const { return m_imageView1; }
    const std::shared_ptr<UIImageView>& imageView2() const { return m_imageView2; }
    const std::shared_ptr<UIButton>& gotoSettingButton() const { return m_gotoSettingButton; }
    const std::shared_ptr<UIBarButtonItem>& leftCancleBarButtonItem();
    const std::shared_ptr<TKAlertViewController>& completeStepAlertView();

private:
    void buildViews();
    // Where the texts go across the screen: the title between the margins, the steps from 15
    // inside the first picture to the right margin, the hint on how to open the band's details
    // indented under them.
    struct TextColumns {
        CGFloat titleWidth;
        CGFloat stepLeft;
        CGFloat stepWidth;
        CGFloat hintIndent;
    };
    TextColumns textColumns();

    std::shared_ptr<QVDevice> m_deviceInfo;
    std::weak_ptr<QVWRondelV207HintViewControllerDelegate> m_delegate;
    bool m_hasAddedConstraints { false };
    std::shared_ptr<QVWGradientView> m_gradientView;
    std::shared_ptr<UIScrollView> m_scrollView;
    std::shared_ptr<UIView> m_contentView;
    std::shared_ptr<UILabel> m_titleLabel;
    std::shared_ptr<UILabel> m_quiteWechatLabel;
    std::shared_ptr<UILabel> m_hintLabel1;
    // The info icon stands inline in these two texts, so it follows their words in every language.
    std::shared_ptr<UILabel> m_hintLabel2;
    std::shared_ptr<UILabel> m_extraHintLabel1;
    std::shared_ptr<UIImageView> m_imageView1;
    std::shared_ptr<UILabel> m_hintLabel3;
    std::shared_ptr<UIImageView> m_imageView2;
    std::shared_ptr<UIButton> m_gotoSettingButton;
    std::shared_ptr<UIBarButtonItem> m_leftCancleBarButtonItem;
    std::shared_ptr<TKAlertViewController> m_completeStepAlertView;
    std::shared_ptr<TKAlertViewController> m_bluetoothNotOpenAlertView;
};
