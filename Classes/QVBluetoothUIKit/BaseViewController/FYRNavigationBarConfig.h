#pragma once

#include "graphics/UIColor.h"
#include "graphics/UIFont.h"
#include "graphics/UIImage.h"

#include <memory>

// How a screen's navigation bar looks. A copy is shallow: colours, font and image are shared
// with the original, which is harmless because nobody changes them in place.
struct FYRNavigationBarConfig {
    std::shared_ptr<UIColor> backgroundColor;
    bool lineViewHidden { false };
    std::shared_ptr<UIImage> backButtonImage;
    std::shared_ptr<UIColor> titleTextColor;
    std::shared_ptr<UIFont> titleTextFont;
    std::shared_ptr<UIColor> tintColor;
    // A UIStatusBarStyle value.
    int statusBarStyle { 0 };
    // Carried along for screens that read it; applying a record does not use it.
    float lineViewAlaph { 0 };
};
