#pragma once

#include "graphics/CGGeometry.h"
#include "graphics/UIColor.h"

#include <memory>
#include <string>

// Draws a device of one kind, seen from the front, into a square of the current image context.
class ProductPainter {
public:
    enum class Kind { Band, Watch, Scale, BloodPressure, Card, SleepPad };

    ProductPainter(CGFloat side, std::shared_ptr<UIColor> accent);

    void draw(Kind kind) const;
    // The model code in small letters along the bottom edge.
    void caption(const std::string& text) const;

private:
    void band() const;
    void watch() const;
    void scale() const;
    void bloodPressure() const;
    void card() const;
    void sleepPad() const;
    // The lit screen of a device: dark glass with a short bright bar.
    void screen(CGRect rect, CGFloat radius) const;
    void fillRoundedRect(CGRect rect, CGFloat radius, const std::shared_ptr<UIColor>& color) const;
    void fillOval(CGRect rect, const std::shared_ptr<UIColor>& color) const;

    CGFloat m_side;
    std::shared_ptr<UIColor> m_accent;
};
