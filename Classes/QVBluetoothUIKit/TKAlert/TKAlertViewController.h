#pragma once

#include "QVBluetoothUIKit/TKAlert/TKAlertCardAnimator.h"
#include "QVBluetoothUIKit/TKAlert/TKAlertCardView.h"
#include "QVBluetoothUIKit/TKAlert/TKAlertViewAction.h"
#include "QVBluetoothUIKit/TKAlert/TKAlertViewControllerDelegate.h"
#include "graphics/NSParagraphStyle.h"
#include "uikit/UIGestureRecognizerDelegate.h"
#include "uikit/UIViewController.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class NSAttributedString;
class TKAlertView;
class UIButton;
class UIDynamicAnimator;
class UIFont;
class UIImage;
class UIImageView;
class UILabel;
class UIPanGestureRecognizer;
class UIScrollView;
class UITapGestureRecognizer;

// The modal message box: a rounded card with an optional title, a message or any view, and
// buttons, in a window of its own above the application that dims everything behind the card.
// Alerts stack: a newer alert hides the shown one until it is dismissed, then the older one
// comes back (TKAlertManager keeps the stack); TKAlertCardAnimator moves the card in and out.
class TKAlertViewController : public UIViewController, public UIGestureRecognizerDelegate {
public:
    using Completion = std::function<void()>;
    using AnimationCompletion = std::function<void(bool finished)>;

    // What the tallest card leaves of the screen's height.
    static constexpr CGFloat kScreenMargin = 6;

    // --- Making an alert; none is shown yet ---
    // The body is any view (its autoresizing is cleared).
    static std::shared_ptr<TKAlertViewController> initWithTitle(std::optional<std::string> title, std::shared_ptr<UIView> customView);
    // The body is the controller's view; the controller becomes a child of the alert.
    static std::shared_ptr<TKAlertViewController> initWithTitle(std::optional<std::string> title, const std::shared_ptr<UIViewController>& viewController);
    // A message body, left aligned; no body for a null message.
    static std::shared_ptr<TKAlertViewController> initWithTitle(std::optional<std::string> title, std::optional<std::string> message);
    static std::shared_ptr<TKAlertViewController> initWithTitle(std::optional<std::string> title, std::optional<std::string> message, NSTextAlignment textAlignment);
    static std::shared_ptr<TKAlertViewController> initWithTitle(std::optional<std::string> title, std::shared_ptr<NSAttributedString> attMessage);
    // A cancel button (index 0) when there is a cancel title, then the other titles in order;
    // a tap outside the card dismisses the alert.
    static std::shared_ptr<TKAlertViewController> initWithTitle(std::optional<std::string> title, std::optional<std::string> message,
        std::weak_ptr<TKAlertViewControllerDelegate> delegate, std::optional<std::string> cancelButtonTitle, std::vector<std::string> otherButtonTitles);
    static std::shared_ptr<TKAlertViewController> initWithAttTitle(std::optional<std::string> title, std::shared_ptr<NSAttributedString> attMessage,
        std::weak_ptr<TKAlertViewControllerDelegate> delegate, std::optional<std::string> cancelButtonTitle, std::vector<std::string> otherButtonTitles);
    // As above, with a large picture of the framework's bundle at the top of the card.
    static std::shared_ptr<TKAlertViewController> initWithTitle(std::optional<std::string> title, std::optional<std::string> message,
        const std::string& iconName, std::weak_ptr<TKAlertViewControllerDelegate> delegate, std::optional<std::string> cancelButtonTitle,
        std::vector<std::string> otherButtonTitles);

    TKAlertViewController();
    ~TKAlertViewController() override;

    // --- Content ---
    const std::shared_ptr<UIView>& customView() const { return m_customView; }
    const std::shared_ptr<UILabel>& messageView() const { return m_messageView; }
    // Made when the alert is first shown.
    std::shared_ptr<UILabel> titleView() const { return m_cardView ? m_cardView->titleView() : nullptr; }
    // Replaces the text of a message alert; the card takes the new size at its next layout.
    void setMessage(const std::string& message);
    const std::shared_ptr<UIImage>& iconImage() const { return m_iconImage; }
    void setIconImage(std::shared_ptr<UIImage> image) { m_iconImage = std::move(image); }
    const UIEdgeInsets& customeViewInset() const { return m_customeViewInset; }
    void setCustomeViewInset(const UIEdgeInsets& inset) { m_customeViewInset = inset; }
    long tag() const { return m_tag; }
    void setTag(long tag) { m_tag = tag; }
    int alertViewStyle() const { return m_alertViewStyle; }
    void setAlertViewStyle(int style) { m_alertViewStyle = style; }

    std::shared_ptr<TKAlertViewControllerDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<TKAlertViewControllerDelegate> delegate) { m_delegate = std::move(delegate); }

    // --- Buttons: an action's index is its place in actions() ---
    const std::vector<std::shared_ptr<TKAlertViewAction>>& actions() const { return m_actions; }
    void addButtonWithTitle(const std::string& title, TKAlertViewActionHandler block);
    void addCancelButtonWithTitle(const std::string& title, TKAlertViewActionHandler block);
    void addDestructiveButtonWithTitle(const std::string& title, TKAlertViewActionHandler block);
    // Handlers that take no index.
    void addButtonWithTitleHandler(const std::string& title, Completion handler);
    void addCancelButtonWithTitleHandler(const std::string& title, Completion handler);
    void addDestructiveButtonWithTitleHandler(const std::string& title, Completion handler);
    // Appended at the end whatever the index.
    void addButtonWithTitle(const std::string& title, TKAlertViewActionType type, TKAlertViewActionHandler handler, long atIndex);
    // The button of the index in the current layout, if any.
    std::shared_ptr<UIButton> buttonForIndex(long index) const;

    // --- Look ---
    // This alert's colour for the type, else the appearance proxy's, else the default.
    void setTitleColor(std::shared_ptr<UIColor> color, TKAlertViewActionType type);
    std::shared_ptr<UIColor> titleColorForButton(TKAlertViewActionType type) const;
    // The proxy that sets button title colours for every alert.
    static TKAlertView& appearance();
    const std::shared_ptr<UIColor>& windowBackgroundColor() const { return m_windowBackgroundColor; }
    void setWindowBackgroundColor(std::shared_ptr<UIColor> color) { m_windowBackgroundColor = std::move(color); }
    const std::shared_ptr<UIColor>& backgroundColor() const { return m_backgroundColor; }
    // A plain view filled with the colour becomes the card's background.
    void setBackgroundColor(std::shared_ptr<UIColor> color);
    const std::shared_ptr<UIView>& backgroundView() const { return m_backgroundView; }
    // Clears the background colour; without a view the card gets a blurred backdrop.
    void setBackgroundView(std::shared_ptr<UIView> view);
    bool enabledParallaxEffect() const { return m_enabledParallaxEffect; }
    void setEnabledParallaxEffect(bool enabled) { m_enabledParallaxEffect = enabled; }

    // --- Showing and dismissing ---
    TKAlertViewAnimationType animationType() const { return m_animationType; }
    void setAnimationType(TKAlertViewAnimationType type) { m_animationType = type; }
    const UIOffset& offset() const { return m_offset; }
    const UIOffset& landscapeOffset() const { return m_landscapeOffset; }
    void show();
    void showWithAnimationType(TKAlertViewAnimationType type);
    // Offsets shift the card from the centre: in portrait a positive horizontal offset moves it
    // left, a positive vertical one down; in landscape the axes of landscapeOffset swap.
    void showWithAnimationType(TKAlertViewAnimationType type, UIOffset offset, UIOffset landscapeOffset);
    // No delegate message and no button handler; nothing for an alert that is not shown.
    void dismissWithClickedButtonIndex(long index, bool animated);
    void dismissWithClickedButtonIndex(long index, bool animated, Completion completion);
    void dismissAnimated(bool animated);
    bool dismissWhenTapWindow() const { return m_dismissWhenTapWindow; }
    void setDismissWhenTapWindow(bool dismiss);
    // The handler runs after a dismissal by a tap outside the card.
    void setDismissWhenTapWindow(bool dismiss, Completion handler);
    const Completion& dismissWhenTapWindowHandler() const { return m_dismissWhenTapWindowHandler; }

    // --- State ---
    // Whether the alert is on screen or on its way (not the controller's appearance state).
    bool isVisible() const { return m_visible; }
    bool isAnimating() const { return m_isAnimating; }
    bool cancelWhenDoneAnimating() const { return m_cancelWhenDoneAnimating; }
    bool dismissBySwipe() const;

    // --- Views, made when the alert is first shown ---
    const std::shared_ptr<UIView>& wapperView() const { return m_wapperView; }
    const std::shared_ptr<TKAlertCardView>& containerView() const { return m_cardView; }
    std::shared_ptr<UIScrollView> scrollView() const { return m_cardView ? m_cardView->scrollView() : nullptr; }
    std::shared_ptr<UIView> buttonContainerView() const { return m_cardView ? m_cardView->buttonContainerView() : nullptr; }
    const std::shared_ptr<UITapGestureRecognizer>& tapGestureRecognizer() const { return m_tapGestureRecognizer; }
    const std::shared_ptr<UIPanGestureRecognizer>& panGestureRecognizer() const { return m_panGestureRecognizer; }
    const std::shared_ptr<UIDynamicAnimator>& animator() const;

    // --- Layout and animation ---
    // Sizes and places the card for the screen as it is turned now.
    void updateFrameForDisplay();
    // Each begins ignoring touches and ends that after the completion.
    void showAlertWithAnimationType(TKAlertViewAnimationType type, AnimationCompletion completion);
    void hiddenAlertAnimatedWithCompletion(AnimationCompletion completion);
    // Where x lies across the wrapper view: about -1 at the left edge, 0 in the middle, 1 at the right.
    CGFloat tapPointXPercentage(CGFloat x) const;

    // --- For the manager ---
    // Hides for a newer alert; while the alert pops up, once it has.
    void temporarilyHideAnimated(bool animated);
    // Hides and leaves the stack without telling anybody; the completion is told true then.
    void cancelAnimated(bool animated, std::function<void(bool)> completion);
    // Pops up again with the alert's own animation and offsets, unless it is shown.
    void rePopup();

    // UIViewController
    void loadView() override;
    void viewDidLayoutSubviews() override;
    void viewWillTransitionToSize(CGSize size, UIViewControllerTransitionCoordinator* coordinator) override;
    UIInterfaceOrientationMask supportedInterfaceOrientations() const override;
    bool shouldAutorotate() const override;
    UIStatusBarStyle preferredStatusBarStyle() const override;
    bool prefersStatusBarHidden() const override;

    // UIGestureRecognizerDelegate: the tap outside the card takes no touch on the card.
    bool gestureRecognizerShouldReceiveTouch(UIGestureRecognizer& recognizer, UITouch& touch) override;

private:
    void setUpWithTitle(std::optional<std::string> title, std::shared_ptr<UIView> customView);
    void setUpWithDelegate(std::weak_ptr<TKAlertViewControllerDelegate> delegate, std::optional<std::string> cancelButtonTitle,
        std::vector<std::string> otherButtonTitles);
    void addAction(const std::string& title, TKAlertViewActionType type, TKAlertViewActionHandler handler);
    std::shared_ptr<TKAlertViewController> sharedSelf() { return sharedFrom(this); }
    std::shared_ptr<UIFont> messageFont() const;

    // Showing, hiding, dismissing.
    // Always animated.
    void popupAlertAnimated(TKAlertViewAnimationType type, UIOffset offset, UIOffset landscapeOffset);
    void popupDidEnd();
    void dismissWithClickedButtonIndex(long index, bool animated, Completion completion, bool noteDelegate);
    void leaveWindow();
    void runDismissalWaiters();
    void installGestureRecognizers();
    void removeGestureRecognizers();
    void buttonClicked(long index);
    void tapWindow();
    void panWindow(UIPanGestureRecognizer* recognizer);

    std::vector<TKAlertCardView::Button> buttons() const;

    // The tilt of the card with the device.
    void addParallaxEffect();
    void removeParallaxEffect();

    std::shared_ptr<UIView> m_customView;
    std::shared_ptr<UILabel> m_messageView;
    std::shared_ptr<UIImage> m_iconImage;
    std::shared_ptr<UIImageView> m_largeIconView;
    UIEdgeInsets m_customeViewInset;
    long m_tag { 0 };
    int m_alertViewStyle { 0 };
    std::weak_ptr<TKAlertViewControllerDelegate> m_delegate;
    std::vector<std::shared_ptr<TKAlertViewAction>> m_actions;
    std::map<int, std::shared_ptr<UIColor>> m_titleColorDic;

    TKAlertViewAnimationType m_animationType { TKAlertViewAnimationType::Bounce };
    UIOffset m_offset;
    UIOffset m_landscapeOffset;
    bool m_dismissWhenTapWindow { false };
    Completion m_dismissWhenTapWindowHandler;
    std::shared_ptr<UIColor> m_windowBackgroundColor;
    std::shared_ptr<UIColor> m_backgroundColor;
    std::shared_ptr<UIView> m_backgroundView;
    bool m_enabledParallaxEffect { true };

    bool m_visible { false };
    bool m_isAnimating { false };
    bool m_cancelWhenDoneAnimating { false };
    // A dismissal (or cancel) is running; a second one waits for it instead of running again.
    bool m_dismissing { false };
    std::vector<Completion> m_dismissalWaiters;
    // Counts pop-ups, hides and dismissals; a completion that finds another one started since
    // its own leaves the state to that one.
    std::uint64_t m_transition { 0 };

    std::shared_ptr<UIView> m_wapperView;
    std::shared_ptr<TKAlertCardView> m_cardView;
    std::shared_ptr<UITapGestureRecognizer> m_tapGestureRecognizer;
    std::shared_ptr<UIPanGestureRecognizer> m_panGestureRecognizer;
    std::shared_ptr<TKAlertCardAnimator> m_cardAnimator;
};

// One-button alerts for the host: the button says the given title, else the localized
// "dialog_qq_yes". No delegate; a tap outside the card does nothing.
void TKAlert1(const std::optional<std::string>& title);
void TKAlert2(const std::optional<std::string>& title, const std::optional<std::string>& message);
void TKAlert3(const std::optional<std::string>& title, const std::optional<std::string>& message, const std::optional<std::string>& buttonTitle);
