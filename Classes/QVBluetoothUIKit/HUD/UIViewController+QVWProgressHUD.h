#pragma once

#include "graphics/CGGeometry.h"

#include <memory>
#include <optional>
#include <string>

class QVWProgressHUD;
class UIImage;
class UIViewController;

// The one look of every hint and wait indicator of the screens: a HUD on the controller's view.
// Each does nothing (and gives null) when the controller has no view.

extern const char kQVWHintMessageWithIconHUDKey;

// A text-only HUD that hides itself after the duration and leaves the view.
std::shared_ptr<QVWProgressHUD> showHintMessage(UIViewController& controller, std::optional<std::string> message, double duration);
// A spinner with the message that stays until hidden.
std::shared_ptr<QVWProgressHUD> showActivityIndicatorHUDWithMessage(UIViewController& controller, std::optional<std::string> message);
// Hides the topmost HUD of the view that is not already on its way out.
void hideActivityIndicatorHUD(UIViewController& controller);
// The icon over the message, timed; one such HUD per controller, reused. Nothing without a
// message or an icon. A margin of 0 means 20.
std::shared_ptr<QVWProgressHUD> showHintMessage(UIViewController& controller, std::optional<std::string> message,
    std::shared_ptr<UIImage> iconImage, double duration, float margin, CGSize minSize);
std::shared_ptr<QVWProgressHUD> showHintMessage(UIViewController& controller, std::optional<std::string> message,
    std::shared_ptr<UIImage> iconImage, double duration);

// The view helpers' names on a controller: they use the controller helpers above.
std::shared_ptr<QVWProgressHUD> showWithTime(UIViewController& controller, double seconds, std::optional<std::string> title);
std::shared_ptr<QVWProgressHUD> showActivityIndicatorViewWithTitle(UIViewController& controller, std::optional<std::string> title);
void hideActivityIndicatorView(UIViewController& controller);
