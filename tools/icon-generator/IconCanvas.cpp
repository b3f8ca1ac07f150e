/*
 * Draws each shape by building a UIBezierPath and filling or stroking it with the given colour.
 * The canvas holds no state of its own: the colour and the pixels go to the current image context,
 * so one must be current before a shape is drawn. Outlined shapes all pass through stroke, which
 * gives them the same round ends and corners.
 */
#include "IconCanvas.h"

#include "graphics/NSAttributes.h"
#include "graphics/NSParagraphStyle.h"
#include "graphics/NSString+Drawing.h"
#include "graphics/UIBezierPath.h"
#include "graphics/UIFont.h"

#include <numbers>

namespace {

void stroke(UIBezierPath& path, CGFloat lineWidth, const std::shared_ptr<UIColor>& color)
{
    path.setLineWidth(lineWidth);
    path.setLineCapStyle(kCGLineCapRound);
    path.setLineJoinStyle(kCGLineJoinRound);
    color->setStroke();
    path.stroke();
}

}

std::shared_ptr<UIColor> IconCanvas::hex(unsigned rgb, CGFloat alpha)
{
    // 0x00ACFF gives red 0, green 172 / 255 (about 0.675) and blue 1; bits above the low 24 are
    // ignored.
    return UIColor::colorWithRed(((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha);
}

void IconCanvas::fillCircle(CGPoint center, CGFloat radius, const std::shared_ptr<UIColor>& color) const
{
    color->setFill();
    UIBezierPath::bezierPathWithOvalInRect(CGRectMake(center.x - radius, center.y - radius, radius * 2, radius * 2))->fill();
}

void IconCanvas::strokeCircle(CGPoint center, CGFloat radius, CGFloat lineWidth, const std::shared_ptr<UIColor>& color) const
{
    // The line is centred on the radius, so half its width lies outside: radius 97 with width 3
    // reaches 98.5.
    auto path = UIBezierPath::bezierPathWithOvalInRect(CGRectMake(center.x - radius, center.y - radius, radius * 2, radius * 2));
    stroke(*path, lineWidth, color);
}

void IconCanvas::strokeArc(CGPoint center, CGFloat radius, CGFloat startDegrees, CGFloat endDegrees, CGFloat lineWidth,
    const std::shared_ptr<UIColor>& color) const
{
    constexpr CGFloat kRadiansPerDegree = std::numbers::pi / 180;
    // The path takes radians: -90 degrees becomes -pi / 2, the top of the circle.
    auto path = UIBezierPath::bezierPathWithArcCenter(center, radius, startDegrees * kRadiansPerDegree, endDegrees * kRadiansPerDegree, true);
    stroke(*path, lineWidth, color);
}

void IconCanvas::strokeLines(const std::vector<CGPoint>& points, CGFloat lineWidth, const std::shared_ptr<UIColor>& color) const
{
    // front() needs at least one point, so an empty list draws nothing.
    if (points.empty())
        return;
    auto path = UIBezierPath::bezierPath();
    path->moveToPoint(points.front());
    for (std::size_t i = 1; i < points.size(); ++i)
        path->addLineToPoint(points[i]);
    stroke(*path, lineWidth, color);
}

void IconCanvas::fillPolygon(const std::vector<CGPoint>& points, const std::shared_ptr<UIColor>& color) const
{
    if (points.empty())
        return;
    auto path = UIBezierPath::bezierPath();
    path->moveToPoint(points.front());
    for (std::size_t i = 1; i < points.size(); ++i)
        path->addLineToPoint(points[i]);
    // Joins the last point to the first, so callers need not repeat the starting point.
    path->closePath();
    color->setFill();
    path->fill();
}

void IconCanvas::fillRoundedRect(CGRect rect, CGFloat radius, const std::shared_ptr<UIColor>& color) const
{
    color->setFill();
    UIBezierPath::bezierPathWithRoundedRect(rect, radius)->fill();
}

void IconCanvas::strokeRoundedRect(CGRect rect, CGFloat radius, CGFloat lineWidth, const std::shared_ptr<UIColor>& color) const
{
    auto path = UIBezierPath::bezierPathWithRoundedRect(rect, radius);
    stroke(*path, lineWidth, color);
}

void IconCanvas::drawText(const std::string& text, CGRect rect, CGFloat fontSize, const std::shared_ptr<UIColor>& color, bool bold) const
{
    auto style = NSMutableParagraphStyle::make();
    // Centring is horizontal only; the caller places the text vertically through rect.
    style->setAlignment(NSTextAlignment::Center);
    NSAttributes attributes;
    attributes.font = bold ? UIFont::boldSystemFontOfSize(fontSize) : UIFont::systemFontOfSize(fontSize);
    attributes.foregroundColor = color;
    attributes.paragraphStyle = style;
    ::drawInRect(text, rect, attributes);
}
