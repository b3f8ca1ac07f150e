#pragma once

#include "graphics/CGColor.h"
#include "runtime/NSObject.h"

#include <memory>

// A colour in device RGB or device grey. The named colours are shared instances, so a
// caller may test for "the clear colour itself" by pointer.
class UIColor : public NSObject {
public:
    explicit UIColor(CGColorRef color);

    static std::shared_ptr<UIColor> colorWithRed(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha);
    static std::shared_ptr<UIColor> colorWithWhite(CGFloat white, CGFloat alpha);
    // nullptr for a null colour.
    static std::shared_ptr<UIColor> colorWithCGColor(CGColorRef color);

    static const std::shared_ptr<UIColor>& clearColor();
    static const std::shared_ptr<UIColor>& blackColor();
    static const std::shared_ptr<UIColor>& whiteColor();
    static const std::shared_ptr<UIColor>& grayColor();
    static const std::shared_ptr<UIColor>& lightGrayColor();
    static const std::shared_ptr<UIColor>& darkGrayColor();
    static const std::shared_ptr<UIColor>& redColor();
    static const std::shared_ptr<UIColor>& greenColor();
    static const std::shared_ptr<UIColor>& blueColor();
    // The system label colour of the light appearance.
    static const std::shared_ptr<UIColor>& labelColor();

    std::shared_ptr<UIColor> colorWithAlphaComponent(CGFloat alpha) const;

    // Both forms read grey and RGB colours alike, as the stored components (unclamped).
    // getWhite answers false for an RGB colour, like the platform.
    bool getRed(CGFloat* red, CGFloat* green, CGFloat* blue, CGFloat* alpha) const;
    bool getWhite(CGFloat* white, CGFloat* alpha) const;

    // Make this the current context's fill and stroke colour, or one of them.
    void set() const;
    void setFill() const;
    void setStroke() const;

    const CGColorRef& CGColor() const { return m_color; }
    CGFloat alpha() const { return m_color->alpha(); }
    CGColorRGBA rgba() const { return m_color->rgba(); }

    bool isEqual(const UIColor& other) const { return *m_color == *other.m_color; }
    std::string description() const override;

private:
    CGColorRef m_color;
};

// Null-safe comparison of two optional colours.
bool UIColorIsEqual(const std::shared_ptr<UIColor>& a, const std::shared_ptr<UIColor>& b);
