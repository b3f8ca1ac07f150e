/*
 * Shows hints and spinners on a controller's view in two ways. Plain text and spinner HUDs are
 * built anew on each call, and the view holds them until they hide. The icon hint instead keeps
 * one HUD attached to the controller, which later calls fill with new content and show again.
 * Hiding a spinner searches the view rather than using a remembered HUD.
 */
#include "QVBluetoothUIKit/HUD/UIViewController+QVWProgressHUD.h"

#include "QVBluetoothUIKit/HUD/QVWProgressHUD.h"
#include "graphics/UIImage.h"
#include "uikit/UIImageView.h"
#include "uikit/UILabel.h"
#include "uikit/UIViewController.h"

// Its address is the key for the attached HUD and its value is not read, so every user must refer
// to this one object.
const char kQVWHintMessageWithIconHUDKey = 0;

namespace {

constexpr CGFloat kControllerHintMargin = 15;
constexpr CGFloat kIconHintDefaultMargin = 20;
// Room above and below the icon, so that it does not touch the bezel edge or the text.
constexpr CGFloat kIconSpacing = 6.5;

// Mode, text and margin are set before the show, so the HUD appears with its final content.
std::shared_ptr<QVWProgressHUD> showOnView(UIView& view, QVWProgressHUDIndicatorMode mode, std::optional<std::string> text)
{
    auto hud = QVWProgressHUD::initWithView(&view);
    view.addSubview(hud);
    hud->setMode(mode);
    hud->label()->setText(std::move(text));
    hud->setMargin(kControllerHintMargin);
    hud->setRemoveFromSuperViewOnHide(true);
    hud->showAnimated(true);
    return hud;
}

} // namespace

std::shared_ptr<QVWProgressHUD> showHintMessage(UIViewController& controller, std::optional<std::string> message, double duration)
{
    auto view = controller.view();
    if (!view)
        return nullptr;
    auto hud = showOnView(*view, QVWProgressHUDIndicatorMode::Text, std::move(message));
    // Comes after the show inside showOnView, since a show would cancel the delayed hide.
    hud->hideAnimated(true, duration);
    return hud;
}

std::shared_ptr<QVWProgressHUD> showActivityIndicatorHUDWithMessage(UIViewController& controller, std::optional<std::string> message)
{
    auto view = controller.view();
    if (!view)
        return nullptr;
    return showOnView(*view, QVWProgressHUDIndicatorMode::Indeterminate, std::move(message));
}

void hideActivityIndicatorHUD(UIViewController& controller)
{
    auto view = controller.view();
    if (!view)
        return;
    QVWProgressHUD::hideHUDForView(*view, true);
}

std::shared_ptr<QVWProgressHUD> showHintMessage(UIViewController& controller, std::optional<std::string> message,
    std::shared_ptr<UIImage> iconImage, double duration, float margin, CGSize minSize)
{
    auto view = controller.view();
    // Only a missing message stops the hint; an empty string passes.
    if (!message || !iconImage || !view)
        return nullptr;

    std::shared_ptr<QVWProgressHUD> hud;
    if (auto attached = controller.associated<std::shared_ptr<QVWProgressHUD>>(&kQVWHintMessageWithIconHUDKey))
        hud = *attached;
    if (!hud) {
        hud = QVWProgressHUD::initWithView(view.get());
        hud->setMode(QVWProgressHUDIndicatorMode::CustomView);
        hud->setRemoveFromSuperViewOnHide(true);
        // The controller keeps the HUD after it has left the view, so the next call finds it and
        // skips this setup.
        controller.setAssociatedObject(&kQVWHintMessageWithIconHUDKey, hud);
    }
    // A reused HUD has left the view if its last hide finished, so it is added again; one still
    // showing stays where it is.
    if (!hud->superview())
        view->addSubview(hud);

    auto icon = UIImageView::initWithImage(iconImage);
    CGRect iconBounds = icon->bounds();
    auto container = UIView::make(CGRectMake(0, -kIconSpacing, iconBounds.size.width, iconBounds.size.height + 2 * kIconSpacing));
    container->addSubview(icon);
    hud->setCustomView(container);

    hud->label()->setText(std::move(message));
    hud->setMargin(margin == 0 ? kIconHintDefaultMargin : margin);
    hud->setMinSize(minSize);
    hud->showAnimated(true);
    // The show cancels the hide still pending from an earlier call, and this starts a full new
    // delay: a 2 second hint repeated after 1.5 seconds begins to hide at 3.5.
    hud->hideAnimated(true, duration);
    return hud;
}

std::shared_ptr<QVWProgressHUD> showHintMessage(UIViewController& controller, std::optional<std::string> message,
    std::shared_ptr<UIImage> iconImage, double duration)
{
    // The zero margin becomes 20 in the longer overload.
    return showHintMessage(controller, std::move(message), std::move(iconImage), duration, 0, CGSizeZero);
}

std::shared_ptr<QVWProgressHUD> showWithTime(UIViewController& controller, double seconds, std::optional<std::string> title)
{
    return showHintMessage(controller, std::move(title), seconds);
}

std::shared_ptr<QVWProgressHUD> showActivityIndicatorViewWithTitle(UIViewController& controller, std::optional<std::string> title)
{
    // Unlike the overload for views, this does not hide an earlier spinner first, and the new HUD
    // does not enter the shared slot.
    return showActivityIndicatorHUDWithMessage(controller, std::move(title));
}

void hideActivityIndicatorView(UIViewController& controller)
{
    hideActivityIndicatorHUD(controller);
}
