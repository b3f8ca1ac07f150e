/*
 * Draws flat pictures of six kinds of product out of filled rounded rectangles and ovals.
 * Positions and sizes are fractions of the picture's side, so one drawing serves every size.
 * Shapes are painted from back to front, and each routine relies on later ones covering earlier
 * ones. The accent colour marks the main body or strap, while the other parts keep fixed colours.
 */
#include "ProductPainter.h"

#include "graphics/NSAttributes.h"
#include "graphics/NSParagraphStyle.h"
#include "graphics/NSString+Drawing.h"
#include "graphics/UIBezierPath.h"
#include "graphics/UIFont.h"

namespace {

std::shared_ptr<UIColor> grey(CGFloat white) { return UIColor::colorWithWhite(white, 1); }

}

ProductPainter::ProductPainter(CGFloat side, std::shared_ptr<UIColor> accent)
    : m_side(side)
    , m_accent(std::move(accent))
{
}

void ProductPainter::draw(Kind kind) const
{
    // The caption is not part of this; it has to be asked for separately.
    switch (kind) {
    case Kind::Band:
        band();
        break;
    case Kind::Watch:
        watch();
        break;
    case Kind::Scale:
        scale();
        break;
    case Kind::BloodPressure:
        bloodPressure();
        break;
    case Kind::Card:
        card();
        break;
    case Kind::SleepPad:
        sleepPad();
        break;
    }
}

void ProductPainter::caption(const std::string& text) const
{
    auto style = NSMutableParagraphStyle::make();
    style->setAlignment(NSTextAlignment::Center);
    NSAttributes attributes;
    attributes.font = UIFont::systemFontOfSize(m_side * 0.07);
    attributes.foregroundColor = grey(0.45);
    attributes.paragraphStyle = style;
    // The text gets the bottom 14 percent, which the drawings leave free: the lowest, the watch
    // strap, ends at 0.86. For a side of 200 the strip starts at 172 and the font size is 14.
    drawInRect(text, CGRectMake(0, m_side * 0.86, m_side, m_side * 0.14), attributes);
}

void ProductPainter::band() const
{
    CGFloat s = m_side;
    // The radius is half the width, which makes the strap's ends semicircles.
    fillRoundedRect(CGRectMake(s * 0.38, s * 0.04, s * 0.24, s * 0.8), s * 0.12, m_accent);
    fillRoundedRect(CGRectMake(s * 0.34, s * 0.26, s * 0.32, s * 0.36), s * 0.08, grey(0.2));
    screen(CGRectMake(s * 0.37, s * 0.29, s * 0.26, s * 0.3), s * 0.06);
}

void ProductPainter::watch() const
{
    CGFloat s = m_side;
    fillRoundedRect(CGRectMake(s * 0.36, s * 0.02, s * 0.28, s * 0.84), s * 0.06, m_accent);
    fillOval(CGRectMake(s * 0.22, s * 0.2, s * 0.56, s * 0.5), grey(0.25));
    fillOval(CGRectMake(s * 0.26, s * 0.235, s * 0.48, s * 0.43), grey(0.08));
    // A radius of half the height gives the display fully round ends.
    screen(CGRectMake(s * 0.33, s * 0.32, s * 0.34, s * 0.26), s * 0.13);
}

void ProductPainter::scale() const
{
    CGFloat s = m_side;
    fillRoundedRect(CGRectMake(s * 0.1, s * 0.1, s * 0.8, s * 0.74), s * 0.1, grey(0.93));
    // Inset by 0.02 on every side, so the light grey beneath shows as a rim.
    fillRoundedRect(CGRectMake(s * 0.12, s * 0.12, s * 0.76, s * 0.7), s * 0.09, m_accent);
    // Electrodes at the four corners and the display at the top.
    for (CGFloat x : { 0.18, 0.64 }) {
        // Offsets are top-left corners: 0.64 plus the width 0.18 ends at 0.82, as far from the
        // plate's right edge as 0.18 is from its left.
        for (CGFloat y : { 0.18, 0.62 })
            fillRoundedRect(CGRectMake(s * x, s * y, s * 0.18, s * 0.14), s * 0.03, grey(0.8));
    }
    screen(CGRectMake(s * 0.38, s * 0.2, s * 0.24, s * 0.1), s * 0.02);
}

void ProductPainter::bloodPressure() const
{
    CGFloat s = m_side;
    // The cuff and its tube behind the monitor.
    fillRoundedRect(CGRectMake(s * 0.56, s * 0.48, s * 0.36, s * 0.3), s * 0.08, grey(0.55));
    // Runs from 0.48 to 0.6 and so overlaps both monitor and cuff, leaving no gap; the monitor,
    // painted next, hides its left end.
    fillRoundedRect(CGRectMake(s * 0.48, s * 0.56, s * 0.12, s * 0.03), s * 0.015, grey(0.4));
    fillRoundedRect(CGRectMake(s * 0.08, s * 0.16, s * 0.46, s * 0.62), s * 0.08, m_accent);
    screen(CGRectMake(s * 0.13, s * 0.22, s * 0.36, s * 0.3), s * 0.03);
    fillOval(CGRectMake(s * 0.24, s * 0.58, s * 0.14, s * 0.14), grey(0.95));
}

void ProductPainter::card() const
{
    CGFloat s = m_side;
    fillRoundedRect(CGRectMake(s * 0.08, s * 0.24, s * 0.84, s * 0.52), s * 0.05, m_accent);
    fillRoundedRect(CGRectMake(s * 0.16, s * 0.38, s * 0.14, s * 0.11), s * 0.02, UIColor::colorWithRed(0.95, 0.8, 0.35, 1));
    fillRoundedRect(CGRectMake(s * 0.16, s * 0.6, s * 0.5, s * 0.04), s * 0.02, grey(0.95));
}

void ProductPainter::sleepPad() const
{
    CGFloat s = m_side;
    fillRoundedRect(CGRectMake(s * 0.06, s * 0.38, s * 0.88, s * 0.22), s * 0.11, m_accent);
    // Centred at a height of 0.49, the middle of the pad.
    fillOval(CGRectMake(s * 0.12, s * 0.43, s * 0.12, s * 0.12), grey(0.95));
}

void ProductPainter::screen(CGRect rect, CGFloat radius) const
{
    fillRoundedRect(rect, radius, grey(0.1));
    // The bar is centred in the display: one of 100 by 60 gets a bar of 50 by 6 at offset (25,
    // 27).
    CGRect bar = CGRectMake(rect.origin.x + rect.size.width * 0.25, rect.origin.y + rect.size.height * 0.45, rect.size.width * 0.5,
        rect.size.height * 0.1);
    fillRoundedRect(bar, bar.size.height / 2, UIColor::colorWithRed(0.3, 0.85, 1, 1));
}

void ProductPainter::fillRoundedRect(CGRect rect, CGFloat radius, const std::shared_ptr<UIColor>& color) const
{
    // Must precede fill(), which uses the current fill colour. The colour is dereferenced
    // unchecked, so the accent given to the constructor must not be null.
    color->setFill();
    UIBezierPath::bezierPathWithRoundedRect(rect, radius)->fill();
}

void ProductPainter::fillOval(CGRect rect, const std::shared_ptr<UIColor>& color) const
{
    color->setFill();
    UIBezierPath::bezierPathWithOvalInRect(rect)->fill();
}
