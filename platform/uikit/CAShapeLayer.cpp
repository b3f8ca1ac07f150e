/*
 * Adds path, fill, stroke and dash properties to a layer. Setters store the value and then report
 * the key through didChangeValueForKey. Colours and plain numbers can also be reached by key path,
 * which is how property animations read and write them; other paths go to CALayer.
 * makeDetachedCopy carries the fields over to a new layer of this class.
 */
#include "CAShapeLayer.h"

#include "graphics/CGColorSpace.h"

#include <algorithm>
#include <array>

CAShapeLayer::CAShapeLayer()
{
    // Gray 0 with alpha 1. The colour is built once, on the first construction, and is never
    // freed, so it stays valid during static destruction at exit.
    static const std::array<CGFloat, 2> components { 0, 1 };
    static const CGColorRef* black = new CGColorRef(CGColorCreate(CGColorSpaceCreateDeviceGray(), components));
    m_fillColor = *black;
}

void CAShapeLayer::setPath(CGPathRef path)
{
    m_path = std::move(path);
    // The path has no entry in valueForKeyPath below, so the change is reported with an empty old
    // value. The fill rule, cap, join and dash pattern do the same.
    didChangeValueForKey("path", {});
}

void CAShapeLayer::setFillColor(CGColorRef color)
{
    // The old value has to be taken before the move overwrites the member, or the delegate would
    // be told the new colour as the old one.
    CAValue old = m_fillColor;
    m_fillColor = std::move(color);
    didChangeValueForKey("fillColor", old);
}

void CAShapeLayer::setFillRule(std::string rule)
{
    m_fillRule = std::move(rule);
    didChangeValueForKey("fillRule", {});
}

void CAShapeLayer::setStrokeColor(CGColorRef color)
{
    CAValue old = m_strokeColor;
    m_strokeColor = std::move(color);
    didChangeValueForKey("strokeColor", old);
}

void CAShapeLayer::setLineWidth(CGFloat width)
{
    CAValue old = m_lineWidth;
    m_lineWidth = width;
    didChangeValueForKey("lineWidth", old);
}

void CAShapeLayer::setLineCap(std::string cap)
{
    m_lineCap = std::move(cap);
    didChangeValueForKey("lineCap", {});
}

void CAShapeLayer::setLineJoin(std::string join)
{
    m_lineJoin = std::move(join);
    didChangeValueForKey("lineJoin", {});
}

void CAShapeLayer::setStrokeStart(CGFloat start)
{
    CAValue old = m_strokeStart;
    // Each end is clamped on its own and not against the other, so the start may lie beyond the
    // end.
    m_strokeStart = std::clamp(start, 0.0, 1.0);
    didChangeValueForKey("strokeStart", old);
}

void CAShapeLayer::setStrokeEnd(CGFloat end)
{
    CAValue old = m_strokeEnd;
    m_strokeEnd = std::clamp(end, 0.0, 1.0);
    didChangeValueForKey("strokeEnd", old);
}

void CAShapeLayer::setLineDashPattern(std::vector<CGFloat> pattern)
{
    m_lineDashPattern = std::move(pattern);
    didChangeValueForKey("lineDashPattern", {});
}

void CAShapeLayer::setLineDashPhase(CGFloat phase)
{
    CAValue old = m_lineDashPhase;
    m_lineDashPhase = phase;
    didChangeValueForKey("lineDashPhase", old);
}

CAValue CAShapeLayer::valueForKeyPath(const std::string& keyPath) const
{
    if (keyPath == "fillColor")
        return m_fillColor;
    if (keyPath == "strokeColor")
        return m_strokeColor;
    if (keyPath == "lineWidth")
        return m_lineWidth;
    if (keyPath == "strokeStart")
        return m_strokeStart;
    if (keyPath == "strokeEnd")
        return m_strokeEnd;
    if (keyPath == "lineDashPhase")
        return m_lineDashPhase;
    return CALayer::valueForKeyPath(keyPath);
}

// Writes go through the setters, so clamping and change reports apply here too: an additive
// animation that brings strokeEnd to 0.8 + 0.5 = 1.3 stores 1. Colours also accept an empty value,
// while numbers must hold a double. A value of the wrong type falls through to CALayer.
void CAShapeLayer::setValueForKeyPath(const std::string& keyPath, const CAValue& value)
{
    if (keyPath == "fillColor" && (value.holds<CGColorRef>() || value.isEmpty()))
        setFillColor(value.as<CGColorRef>());
    else if (keyPath == "strokeColor" && (value.holds<CGColorRef>() || value.isEmpty()))
        setStrokeColor(value.as<CGColorRef>());
    else if (keyPath == "lineWidth" && value.holds<double>())
        setLineWidth(value.number());
    else if (keyPath == "strokeStart" && value.holds<double>())
        setStrokeStart(value.number());
    else if (keyPath == "strokeEnd" && value.holds<double>())
        setStrokeEnd(value.number());
    else if (keyPath == "lineDashPhase" && value.holds<double>())
        setLineDashPhase(value.number());
    else
        CALayer::setValueForKeyPath(keyPath, value);
}

std::shared_ptr<CALayer> CAShapeLayer::makeDetachedCopy() const
{
    // Creates this class and not a plain CALayer, so the copy keeps the shape properties and their
    // key paths.
    auto copy = std::make_shared<CAShapeLayer>();
    copyPropertiesTo(*copy);
    // Fields are assigned directly, which reports no changes while copying. A field added to the
    // class must be added here as well, or the copy would show its default.
    copy->m_path = m_path;
    copy->m_fillColor = m_fillColor;
    copy->m_fillRule = m_fillRule;
    copy->m_strokeColor = m_strokeColor;
    copy->m_lineWidth = m_lineWidth;
    copy->m_lineCap = m_lineCap;
    copy->m_lineJoin = m_lineJoin;
    copy->m_strokeStart = m_strokeStart;
    copy->m_strokeEnd = m_strokeEnd;
    copy->m_lineDashPattern = m_lineDashPattern;
    copy->m_lineDashPhase = m_lineDashPhase;
    return copy;
}
