#pragma once

#include "foundation/Value.h"
#include "graphics/CGGeometry.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class UIBarButtonItem;
class UIColor;

// How a data page wants the native bar above it to look. A page's dictionary is read over the
// configuration in force: the keys it leaves out keep their values, except the bar's
// visibility and the automatic padding, which the page has to ask for each time.
struct QVWWebVCNavigationBarConfig {
    // Tint type 1 is the light look (white title); every other value the dark one.
    static constexpr unsigned long kTintColorTypeLight = 1;
    static constexpr unsigned long kTintColorTypeDark = 2;
    // Back-button type 1: the system arrow with the screen's back and close buttons; 2: a
    // single close cross.
    static constexpr unsigned long kBackButtonTypeBackAndClose = 1;
    static constexpr unsigned long kBackButtonTypeCloseCross = 2;

    // Null when either is missing or the dictionary has no keys (or is no dictionary).
    static std::shared_ptr<QVWWebVCNavigationBarConfig> initWithDict(const std::optional<Value>& dict,
        const std::shared_ptr<QVWWebVCNavigationBarConfig>& fillDefaultValueWith);
    // The bar's height with the status bar: 88 on a tall phone, 64 elsewhere (iPad included).
    static CGFloat deviceTopPadding();

    std::optional<std::string> title;
    std::optional<std::string> subTitle;
    std::shared_ptr<UIColor> color;
    unsigned long tintColorType { 0 };
    CGFloat topPadding { 0 };
    bool barLineHidden { false };
    bool autoResetToDefaultConfigWhtenOpenLink { false };
    unsigned long backButtonType { 0 };
    std::vector<std::shared_ptr<UIBarButtonItem>> rightBarButtons;
    std::shared_ptr<UIBarButtonItem> jsControlledBarButtonItem;
    bool autoTopPadding { false };
    bool isNavigationBarHidden { false };
};
