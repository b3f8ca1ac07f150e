/*
 * Keeps a stack of drawing contexts for each thread, whose top is the current context, and one
 * main screen scale shared by all threads. Begin and End bracket drawing into a new bitmap, and
 * the image must be fetched between them, while the bitmap's entry is on top.
 */
#include "graphics/UIGraphics.h"

#include "graphics/UIImage.h"

#include <atomic>
#include <cmath>
#include <vector>

namespace {

std::atomic<CGFloat> s_mainScreenScale { 2 };

struct Entry {
    CGContextRef context;
    bool isImageContext;
};

std::vector<Entry>& stack()
{
    thread_local std::vector<Entry> s_stack;
    return s_stack;
}

}

CGFloat UIGraphicsGetMainScreenScale() { return s_mainScreenScale.load(); }

void UIGraphicsSetMainScreenScale(CGFloat scale)
{
    // NaN, infinite, zero and negative scales are ignored and the earlier value stands.
    if (std::isfinite(scale) && scale > 0)
        s_mainScreenScale = scale;
}

void UIGraphicsPushContext(const CGContextRef& context)
{
    stack().push_back({ context, false });
}

void UIGraphicsPopContext()
{
    if (!stack().empty())
        stack().pop_back();
}

CGContextRef UIGraphicsGetCurrentContext()
{
    return stack().empty() ? nullptr : stack().back().context;
}

void UIGraphicsBeginImageContext(CGSize size)
{
    UIGraphicsBeginImageContextWithOptions(size, false, 1);
}

void UIGraphicsBeginImageContextWithOptions(CGSize size, bool opaque, CGFloat scale)
{
    if (scale == 0)
        scale = UIGraphicsGetMainScreenScale();
    stack().push_back({ CGContext::createImageContext(size, opaque, scale), true });
}

std::shared_ptr<UIImage> UIGraphicsGetImageFromCurrentImageContext()
{
    if (stack().empty() || !stack().back().isImageContext || !stack().back().context)
        return nullptr;
    const CGContextRef& context = stack().back().context;
    return UIImage::imageWithCGImage(context->makeImage(), context->scale());
}

void UIGraphicsEndImageContext()
{
    // An entry made by UIGraphicsPushContext is left alone here, whereas UIGraphicsPopContext
    // removes the top entry of either kind.
    if (!stack().empty() && stack().back().isImageContext)
        stack().pop_back();
}

void UIRectFill(CGRect rect)
{
    if (CGContextRef context = UIGraphicsGetCurrentContext())
        context->fillRect(rect);
}
