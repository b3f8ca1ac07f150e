/*
 * Declares a layer that draws a vector path, with the properties that describe its fill and its
 * stroke. Each property has an inline getter and a setter defined out of line, and the key-path
 * overrides offer a second way in through CAValue that works from a plain CALayer. Fill rule, cap
 * and join travel as strings, to be taken from the constants at the top.
 */
#pragma once

#include "CALayer.h"
#include "graphics/CGPath.h"

#include <memory>
#include <string>
#include <vector>

// Inline variables, so the source files that include this header share one object for each name.
inline const std::string kCAFillRuleNonZero = "non-zero";
inline const std::string kCAFillRuleEvenOdd = "even-odd";
inline const std::string kCALineCapButt = "butt";
inline const std::string kCALineCapRound = "round";
inline const std::string kCALineCapSquare = "square";
inline const std::string kCALineJoinMiter = "miter";
inline const std::string kCALineJoinRound = "round";
inline const std::string kCALineJoinBevel = "bevel";

// A path filled and stroked in the layer's coordinates. strokeStart and strokeEnd (fractions
// of the path's length) bound the part that is stroked.
class CAShapeLayer : public CALayer {
public:
    static std::shared_ptr<CAShapeLayer> layer() { return std::make_shared<CAShapeLayer>(); }
    CAShapeLayer();

    // A reference into the layer: it shows whatever a later setPath stores and dies with the
    // layer, so copy it to keep the old path.
    const CGPathRef& path() const { return m_path; }
    void setPath(CGPathRef path);
    const CGColorRef& fillColor() const { return m_fillColor; }
    void setFillColor(CGColorRef color);
    const std::string& fillRule() const { return m_fillRule; }
    void setFillRule(std::string rule);
    const CGColorRef& strokeColor() const { return m_strokeColor; }
    void setStrokeColor(CGColorRef color);
    CGFloat lineWidth() const { return m_lineWidth; }
    void setLineWidth(CGFloat width);
    const std::string& lineCap() const { return m_lineCap; }
    void setLineCap(std::string cap);
    const std::string& lineJoin() const { return m_lineJoin; }
    void setLineJoin(std::string join);
    CGFloat strokeStart() const { return m_strokeStart; }
    void setStrokeStart(CGFloat start);
    CGFloat strokeEnd() const { return m_strokeEnd; }
    void setStrokeEnd(CGFloat end);
    const std::vector<CGFloat>& lineDashPattern() const { return m_lineDashPattern; }
    void setLineDashPattern(std::vector<CGFloat> pattern);
    CGFloat lineDashPhase() const { return m_lineDashPhase; }
    void setLineDashPhase(CGFloat phase);

    CAValue valueForKeyPath(const std::string& keyPath) const override;
    void setValueForKeyPath(const std::string& keyPath, const CAValue& value) override;

protected:
    std::shared_ptr<CALayer> makeDetachedCopy() const override;

private:
    // The path and the two colours have no initialiser here; they start default-constructed unless
    // the constructor sets them.
    CGPathRef m_path;
    CGColorRef m_fillColor;
    std::string m_fillRule { kCAFillRuleNonZero };
    CGColorRef m_strokeColor;
    CGFloat m_lineWidth { 1 };
    std::string m_lineCap { kCALineCapButt };
    std::string m_lineJoin { kCALineJoinMiter };
    CGFloat m_strokeStart { 0 };
    // With a start of 0 this spans the whole path; 0.25 and 0.75 would bound its middle half.
    CGFloat m_strokeEnd { 1 };
    std::vector<CGFloat> m_lineDashPattern;
    CGFloat m_lineDashPhase { 0 };
};
