/*
 * Declares the question screen and the delegate interface through which its presenter learns the
 * answer. The presenter sets the name, the picture URL and the delegate before the view loads,
 * then waits for one of the two callbacks. Each callback hands over the controller itself, so the
 * receiver can act on that very screen.
 */
#pragma once

#include "QVBluetoothUIKit/BaseViewController/QVWBaseViewController.h"

#include <memory>
#include <string>

class QVWButton;
class QVWChooseActivetyDeviceViewController;
class UIBarButtonItem;
class UIImageView;
class UILabel;

class QVWChooseActivetyDeviceViewControllerDelegate {
public:
    virtual ~QVWChooseActivetyDeviceViewControllerDelegate() = default;
    // The user chose the new wristband.
    virtual void chooseActivetyDeviceViewControllerCertainButtonClicked(QVWChooseActivetyDeviceViewController& controller) = 0;
    // The user kept the previous one ("不了" or the close button).
    virtual void chooseActivetyyDeviceViewControllerLastActiveDeviceButtonClicked(QVWChooseActivetyDeviceViewController& controller) = 0;
};

// Whether a newly bound wristband becomes the activity tracker. It asks only; its presenter acts
// on the answer and dismisses it.
class QVWChooseActivetyDeviceViewController : public QVWBaseViewController {
public:
    const std::string& iconImageUrlString() const { return m_iconImageUrlString; }
    // Only stores the value; nothing already on screen is refreshed. The same holds for the device
    // name.
    void setIconImageUrlString(std::string url) { m_iconImageUrlString = std::move(url); }
    const std::string& deviceName() const { return m_deviceName; }
    void setDeviceName(std::string name) { m_deviceName = std::move(name); }
    // Returns null once the delegate has been destroyed, as well as when none was set.
    std::shared_ptr<QVWChooseActivetyDeviceViewControllerDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<QVWChooseActivetyDeviceViewControllerDelegate>& delegate) { m_delegate = delegate; }

    void viewDidLoad() override;
    void updateViewConstraints() override;

    // Public because the buttons and the close item call these as targets.
    void certainButtonDidClicked();
    void userLastDeviceButtonDidClicked();

    // The view getters return null pointers until viewDidLoad has run.
    const std::shared_ptr<UIImageView>& iconImageView() const { return m_iconImageView; }
    const std::shared_ptr<UILabel>& hintContentLabel() const { return m_hintContentLabel; }
    const std::shared_ptr<UILabel>& suggestionLabel() const { return m_suggestionLabel; }
    const std::shared_ptr<QVWButton>& certainButton() const { return m_certainButton; }
    const std::shared_ptr<QVWButton>& userLastDeviceButton() const { return m_userLastDeviceButton; }
    const std::shared_ptr<UIView>& backView() const { return m_backView; }
    // Not const, unlike the getters above, because the first call creates the item.
    const std::shared_ptr<UIBarButtonItem>& closeBarBtnItem();

private:
    std::string m_iconImageUrlString;
    std::string m_deviceName;
    // Weak, so a presenter that owns this controller does not form a cycle with it. Someone else
    // has to keep the delegate alive.
    std::weak_ptr<QVWChooseActivetyDeviceViewControllerDelegate> m_delegate;
    std::shared_ptr<UIImageView> m_iconImageView;
    std::shared_ptr<UILabel> m_hintContentLabel;
    std::shared_ptr<UILabel> m_suggestionLabel;
    std::shared_ptr<QVWButton> m_certainButton;
    std::shared_ptr<QVWButton> m_userLastDeviceButton;
    std::shared_ptr<UIView> m_backView;
    std::shared_ptr<UIBarButtonItem> m_closeBarBtnItem;
    // Set once the constraints are installed and not cleared again.
    bool m_hasAddedConstrains { false };
};
