/*
 * Wraps a CGColor, made from RGB or grey components, and applies it to the current graphics
 * context. Grey colours keep two components and RGB colours four, with alpha last, so the code
 * that reads components must first tell the two apart. The set methods do nothing when no context
 * is current.
 */
#include "graphics/UIColor.h"

#include "graphics/UIGraphics.h"

#include <array>
#include <cstdio>

UIColor::UIColor(CGColorRef color)
    : m_color(std::move(color))
{
}

std::shared_ptr<UIColor> UIColor::colorWithRed(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha)
{
    // The values are passed on as given, with no clamping at this point.
    std::array<CGFloat, 4> components { red, green, blue, alpha };
    return std::make_shared<UIColor>(CGColorCreate(CGColorSpaceCreateDeviceRGB(), components));
}

std::shared_ptr<UIColor> UIColor::colorWithWhite(CGFloat white, CGFloat alpha)
{
    std::array<CGFloat, 2> components { white, alpha };
    return std::make_shared<UIColor>(CGColorCreate(CGColorSpaceCreateDeviceGray(), components));
}

std::shared_ptr<UIColor> UIColor::colorWithCGColor(CGColorRef color)
{
    return color ? std::make_shared<UIColor>(std::move(color)) : nullptr;
}

// Each accessor builds its colour on the first call, which C++ guarantees happens once even across
// threads, and then returns the same object. That keeps comparison by pointer valid.
#define QV_NAMED_COLOR(name, make)                                      \
    const std::shared_ptr<UIColor>& UIColor::name()                     \
    {                                                                   \
        static const std::shared_ptr<UIColor> s_color = make;           \
        return s_color;                                                 \
    }

QV_NAMED_COLOR(clearColor, colorWithWhite(0, 0))
QV_NAMED_COLOR(blackColor, colorWithWhite(0, 1))
QV_NAMED_COLOR(whiteColor, colorWithWhite(1, 1))
QV_NAMED_COLOR(grayColor, colorWithWhite(0.5, 1))
QV_NAMED_COLOR(lightGrayColor, colorWithWhite(2.0 / 3.0, 1))
QV_NAMED_COLOR(darkGrayColor, colorWithWhite(1.0 / 3.0, 1))
QV_NAMED_COLOR(redColor, colorWithRed(1, 0, 0, 1))
QV_NAMED_COLOR(greenColor, colorWithRed(0, 1, 0, 1))
QV_NAMED_COLOR(blueColor, colorWithRed(0, 0, 1, 1))
QV_NAMED_COLOR(labelColor, colorWithRed(0, 0, 0, 1))

#undef QV_NAMED_COLOR

std::shared_ptr<UIColor> UIColor::colorWithAlphaComponent(CGFloat alpha) const
{
    // Replaces the alpha and does not multiply it: 0.5 applied to a half transparent colour gives
    // 0.5, not 0.25. The result is a new object, so a shared named colour is unaffected.
    return std::make_shared<UIColor>(CGColorCreateCopyWithAlpha(m_color, alpha));
}

bool UIColor::getRed(CGFloat* red, CGFloat* green, CGFloat* blue, CGFloat* alpha) const
{
    const auto& c = m_color->components();
    // In a grey colour c[1] is the alpha and c[2] does not exist, so the one white value serves
    // all three channels: white 0.5 with alpha 1 reads as 0.5, 0.5, 0.5, 1.
    bool grey = m_color->colorSpace()->model() == CGColorSpaceModel::Monochrome;
    if (red)
        *red = c[0];
    if (green)
        *green = grey ? c[0] : c[1];
    if (blue)
        *blue = grey ? c[0] : c[2];
    if (alpha)
        *alpha = c.back();
    return true;
}

bool UIColor::getWhite(CGFloat* white, CGFloat* alpha) const
{
    // On false the caller's variables are left untouched.
    if (m_color->colorSpace()->model() != CGColorSpaceModel::Monochrome)
        return false;
    if (white)
        *white = m_color->components()[0];
    if (alpha)
        *alpha = m_color->alpha();
    return true;
}

void UIColor::set() const
{
    setFill();
    setStroke();
}

void UIColor::setFill() const
{
    if (CGContextRef context = UIGraphicsGetCurrentContext())
        context->setFillColor(m_color);
}

void UIColor::setStroke() const
{
    if (CGContextRef context = UIGraphicsGetCurrentContext())
        context->setStrokeColor(m_color);
}

std::string UIColor::description() const
{
    const auto& c = m_color->components();
    char text[96];
    // Two components mean grey plus alpha; the other branch reads four.
    if (c.size() == 2)
        std::snprintf(text, sizeof text, "UIExtendedGrayColorSpace %g %g", c[0], c[1]);
    else
        std::snprintf(text, sizeof text, "UIExtendedSRGBColorSpace %g %g %g %g", c[0], c[1], c[2], c[3]);
    return text;
}

bool UIColorIsEqual(const std::shared_ptr<UIColor>& a, const std::shared_ptr<UIColor>& b)
{
    // With at least one side null, the pointers are equal only when both are, so a null colour
    // never equals a real one.
    if (!a || !b)
        return a == b;
    return a->isEqual(*b);
}
