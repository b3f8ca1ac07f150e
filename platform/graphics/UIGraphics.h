#pragma once

#include "graphics/CGContext.h"

#include <memory>

class UIImage;

// The main screen's scale: image contexts of scale 0 and named-image look-ups use it. The
// view toolkit's screen sets it; 2 until then.
CGFloat UIGraphicsGetMainScreenScale();
void UIGraphicsSetMainScreenScale(CGFloat scale);

// Each thread has its own stack of current contexts, as on the platform.
void UIGraphicsPushContext(const CGContextRef& context);
void UIGraphicsPopContext();
CGContextRef UIGraphicsGetCurrentContext();

// A size that is empty, negative or too large still pushes an entry, whose context is null,
// so that the matching End pops the right one.
void UIGraphicsBeginImageContext(CGSize size);
void UIGraphicsBeginImageContextWithOptions(CGSize size, bool opaque, CGFloat scale);
std::shared_ptr<UIImage> UIGraphicsGetImageFromCurrentImageContext();
void UIGraphicsEndImageContext();

// Fills the rectangle with the current context's fill colour.
void UIRectFill(CGRect rect);
