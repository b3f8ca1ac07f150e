#pragma once

#include "graphics/CGGeometry.h"
#include "graphics/UIColor.h"

#include <memory>
#include <string>
#include <vector>

// Simple shapes in points on the current image context (origin top left, y down).
class IconCanvas {
public:
    static std::shared_ptr<UIColor> hex(unsigned rgb, CGFloat alpha = 1);

    void fillCircle(CGPoint center, CGFloat radius, const std::shared_ptr<UIColor>& color) const;
    void strokeCircle(CGPoint center, CGFloat radius, CGFloat lineWidth, const std::shared_ptr<UIColor>& color) const;
    // Angles in degrees, clockwise from three o'clock.
    void strokeArc(CGPoint center, CGFloat radius, CGFloat startDegrees, CGFloat endDegrees, CGFloat lineWidth,
        const std::shared_ptr<UIColor>& color) const;
    void strokeLines(const std::vector<CGPoint>& points, CGFloat lineWidth, const std::shared_ptr<UIColor>& color) const;
    void fillPolygon(const std::vector<CGPoint>& points, const std::shared_ptr<UIColor>& color) const;
    void fillRoundedRect(CGRect rect, CGFloat radius, const std::shared_ptr<UIColor>& color) const;
    void strokeRoundedRect(CGRect rect, CGFloat radius, CGFloat lineWidth, const std::shared_ptr<UIColor>& color) const;
    // One centred line of text in the system font.
    void drawText(const std::string& text, CGRect rect, CGFloat fontSize, const std::shared_ptr<UIColor>& color, bool bold = false) const;
};
