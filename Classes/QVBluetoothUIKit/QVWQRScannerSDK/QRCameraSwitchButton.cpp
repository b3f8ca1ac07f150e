/*
 * Draws the camera-switch glyph from vector paths sized by the button's width. The four colours
 * are the only state: the setters pass through change, which asks for a redraw, and drawRect picks
 * the normal or highlighted pair. The touch handlers ask for a redraw too, because the highlight
 * may have changed. Painting runs back to front, so the order of the steps in drawRect decides
 * what covers what.
 */
#include "QVBluetoothUIKit/QVWQRScannerSDK/QRCameraSwitchButton.h"

#include "graphics/CGContext.h"
#include "graphics/UIBezierPath.h"
#include "graphics/UIColor.h"

namespace {

// The outline keeps this width at any button size, while the rest of the glyph scales.
constexpr CGFloat kLineWidth = 2;

// Fills before stroking, so the edge lies over the fill. A null edge gives a plain filled shape,
// as the lens discs need.
void paint(CGContext& context, const UIBezierPath& path, const UIColor& fill, const UIColor* edge)
{
    context.setFillColor(fill.CGColor());
    path.fillInContext(context);
    if (edge) {
        context.setStrokeColor(edge->CGColor());
        path.strokeInContext(context);
    }
}

}

QRCameraSwitchButton::QRCameraSwitchButton(const CGRect& frame)
    : UIButton(frame, UIButtonType::Custom)
    , m_edgeColor(UIColor::whiteColor())
    , m_fillColor(UIColor::darkGrayColor())
    , m_edgeHighlightedColor(UIColor::whiteColor())
    , m_fillHighlightedColor(UIColor::blackColor())
{
    // Much of the rectangle is left unpainted, so the view must not claim to cover what lies
    // behind it.
    setOpaque(false);
}

// Compares pointers, not colour values: setting the same object again costs nothing, while an
// equal colour in another object still redraws. Null is stored like any other value.
void QRCameraSwitchButton::change(std::shared_ptr<UIColor>& field, std::shared_ptr<UIColor> color)
{
    if (field == color)
        return;
    field = std::move(color);
    setNeedsDisplay();
}

void QRCameraSwitchButton::setEdgeColor(std::shared_ptr<UIColor> color) { change(m_edgeColor, std::move(color)); }
void QRCameraSwitchButton::setFillColor(std::shared_ptr<UIColor> color) { change(m_fillColor, std::move(color)); }
void QRCameraSwitchButton::setEdgeHighlightedColor(std::shared_ptr<UIColor> color) { change(m_edgeHighlightedColor, std::move(color)); }
void QRCameraSwitchButton::setFillHighlightedColor(std::shared_ptr<UIColor> color) { change(m_fillHighlightedColor, std::move(color)); }

// Works outwards from the tip and closes back to it. With tip x 58, direction -1, margin 30 and
// bodyHeight 24, the head ends at x 67 and the shaft at 88; the head reaches 6 above and below the
// tip's height, the shaft 3.6.
std::shared_ptr<UIBezierPath> QRCameraSwitchButton::arrowPath(CGPoint tip, CGFloat direction, CGFloat margin, CGFloat bodyHeight)
{
    // direction -1: the tip points left, the arrow reaches out to the right.
    const CGFloat back = -direction;
    const CGFloat headEnd = tip.x + back * 0.3 * margin, shaftEnd = tip.x + back * margin;
    const CGFloat headHalf = bodyHeight / 4, shaftHalf = 0.15 * bodyHeight;
    auto path = UIBezierPath::bezierPath();
    path->moveToPoint(tip);
    path->addLineToPoint({ headEnd, tip.y - headHalf });
    path->addLineToPoint({ headEnd, tip.y - shaftHalf });
    path->addLineToPoint({ shaftEnd, tip.y - shaftHalf });
    path->addLineToPoint({ shaftEnd, tip.y + shaftHalf });
    path->addLineToPoint({ headEnd, tip.y + shaftHalf });
    path->addLineToPoint({ headEnd, tip.y + headHalf });
    path->closePath();
    path->setLineWidth(kLineWidth);
    return path;
}

void QRCameraSwitchButton::drawRect(CGContext& context, const CGRect& rect)
{
    const bool highlighted = isHighlighted();
    const auto& fill = highlighted ? m_fillHighlightedColor : m_fillColor;
    const auto& edge = highlighted ? m_edgeHighlightedColor : m_edgeColor;
    // Both colours are dereferenced below, so a null one for the current state leaves the button
    // blank.
    if (!fill || !edge)
        return;
    // Only the size of rect is used, so the glyph is laid out from a zero origin. The width sets
    // the scale and the height just centres it: 100 by 50 gives a body of 40 by 24 with a margin
    // of 30 on either side.
    const CGFloat width = rect.size.width, height = rect.size.height;
    const CGFloat cx = width / 2, cy = height / 2;
    const CGFloat bodyWidth = 0.4 * width, bodyHeight = 0.6 * bodyWidth;
    const CGFloat margin = (width - bodyWidth) / 2;

    // The left-pointing arrow goes first, so the camera body covers the part of it that overlaps.
    paint(context, *arrowPath({ cx + 0.2 * bodyWidth, cy + 0.6 * bodyHeight }, -1, margin, bodyHeight), *fill, edge.get());

    auto body = UIBezierPath::bezierPathWithRoundedRect(CGRectMake(cx - bodyWidth / 2, cy - bodyHeight / 2, bodyWidth, bodyHeight), bodyWidth / 80);
    body->setLineWidth(kLineWidth);
    paint(context, *body, *fill, edge.get());

    // Two discs make the lens ring: at body height 24 the outer is 19.2 across in the edge colour
    // and the inner 13.44 in the fill colour, which leaves a ring 2.88 wide.
    const CGFloat lens = 0.8 * bodyHeight, innerLens = 0.7 * lens;
    paint(context, *UIBezierPath::bezierPathWithOvalInRect(CGRectMake(cx - lens / 2, cy - lens / 2, lens, lens)), *edge, nullptr);
    paint(context, *UIBezierPath::bezierPathWithOvalInRect(CGRectMake(cx - innerLens / 2, cy - innerLens / 2, innerLens, innerLens)), *fill, nullptr);

    // The bump is a trapezoid standing on the body's top edge. In a 100 by 50 button its base runs
    // from x 34 to 66 at y 13, and its top from 38.48 to 61.52 at y 8.92.
    const CGFloat bumpLeft = cx - bodyWidth / 2 + 0.1 * bodyWidth, bumpRight = bumpLeft + 0.8 * bodyWidth;
    const CGFloat bumpBottom = cy - bodyHeight / 2, bumpTop = bumpBottom - 0.17 * bodyHeight, bumpInset = 0.14 * 0.8 * bodyWidth;
    auto bump = UIBezierPath::bezierPath();
    bump->moveToPoint({ bumpLeft, bumpBottom });
    bump->addLineToPoint({ bumpLeft + bumpInset, bumpTop });
    bump->addLineToPoint({ bumpRight - bumpInset, bumpTop });
    bump->addLineToPoint({ bumpRight, bumpBottom });
    bump->closePath();
    bump->setLineWidth(kLineWidth);
    bump->setLineCapStyle(kCGLineCapRound);
    bump->setLineJoinStyle(kCGLineJoinRound);
    paint(context, *bump, *fill, edge.get());

    // Painted last, so this arrow's head lies over the lower left of the body.
    paint(context, *arrowPath({ cx - 0.2 * bodyWidth, cy + 0.45 * bodyHeight }, 1, margin, bodyHeight), *fill, edge.get());
}

void QRCameraSwitchButton::touchesBegan(const UITouchSet& touches, UIEvent* event)
{
    UIButton::touchesBegan(touches, event);
    setNeedsDisplay();
}

void QRCameraSwitchButton::touchesMoved(const UITouchSet& touches, UIEvent* event)
{
    // Dragging out of the button or back into it can change the highlight while the finger is
    // still down.
    UIButton::touchesMoved(touches, event);
    setNeedsDisplay();
}

void QRCameraSwitchButton::touchesEnded(const UITouchSet& touches, UIEvent* event)
{
    UIButton::touchesEnded(touches, event);
    setNeedsDisplay();
}

void QRCameraSwitchButton::touchesCancelled(const UITouchSet& touches, UIEvent* event)
{
    // A cancelled touch gets no touchesEnded, so without this redraw the pressed colours could
    // stay on screen.
    UIButton::touchesCancelled(touches, event);
    setNeedsDisplay();
}
