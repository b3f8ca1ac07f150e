#pragma once

#include "QVBluetoothUIKit/BaseView/QVWCustomBarButtonViewItem.h"
#include "QVBluetoothUIKit/BaseViewController/FYRNavigationBarConfig.h"
#include "uikit/UIViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class UIBarButtonItem;

// Styling of the navigation bar a screen sits under. Unless said otherwise a call does nothing
// for a controller outside a navigation controller.

// Bar style 1 is the light look (white content on a clear bar); 0 and every other value the
// default look (dark content on white).
inline constexpr int QVWNavigationBarStyleDefault = 0;
inline constexpr int QVWNavigationBarStyleLight = 1;

// Title attributes, background image, tint, the application's status-bar style, bottom line
// and back indicator, in this order.
void setNavigationBarWithConfig(UIViewController& controller, const FYRNavigationBarConfig& config);
void qvw_setNavigationBarStyle(UIViewController& controller, int barStyle);
void qvw_changeNavigationBarStyle(UIViewController& controller, int barStyle);
// The look of the bar style with another background colour.
void qvw_setInitialNavigationBarColor(UIViewController& controller, const std::shared_ptr<UIColor>& color, int barStyle);
// The bar's background becomes a solid image of the colour (a clear colour: a transparent
// bar); nothing without a colour.
void qvw_changeNavigationBarColor(UIViewController& controller, const std::shared_ptr<UIColor>& color);
void qvw_changeNavigationTitleColor(UIViewController& controller, const std::shared_ptr<UIColor>& color);
void qvw_changeNavigationLineAlpha(UIViewController& controller, float alpha);
void qvw_setNavigationBarBottomLineHidden(UIViewController& controller, bool hidden);
// The line changes at once whatever the second flag says.
void qvw_setNavigationBarBottomLineHidden(UIViewController& controller, bool hidden, bool immediately);
void qvw_setNavigationHidden(UIViewController& controller, bool hidden);

// Fresh copies of the stock looks, which are built once and never change.
FYRNavigationBarConfig qvw_configForBarStyle(int barStyle);
FYRNavigationBarConfig qvw_defalutConfig();
FYRNavigationBarConfig qvw_lightConfig();

// Bar items of the row kind: a text styled for the bar style (0 blue, 1 white), an icon, or
// several buttons in one item. The action receives the bar item.
std::shared_ptr<UIBarButtonItem> qvw_textBarButtonItemWithBarStyle(int barStyle, const std::optional<std::string>& title,
    std::optional<TargetAction> action);
std::shared_ptr<UIBarButtonItem> qvw_imageBarButtonItemWithImage(std::shared_ptr<UIImage> image, std::optional<TargetAction> action);
// Null for no items.
std::shared_ptr<UIBarButtonItem> qvw_multiButtonBarButtonItemWithItems(const std::vector<std::shared_ptr<QVWCustomBarButtonViewItem>>& items);
