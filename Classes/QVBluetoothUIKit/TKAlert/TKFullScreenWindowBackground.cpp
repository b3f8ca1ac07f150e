/*
 * Dims with a half-transparent black background colour, on top of which drawRect paints the
 * picture or, without one, the vignette. The setters request a redraw only when their value really
 * changes.
 */
#include "QVBluetoothUIKit/TKAlert/TKFullScreenWindowBackground.h"

#include "graphics/CGColorSpace.h"
#include "graphics/CGContext.h"
#include "graphics/CGGradient.h"
#include "graphics/UIColor.h"
#include "graphics/UIImage.h"
#include "uikit/SetIfChanged.h"

#include <algorithm>
#include <array>

TKFullScreenWindowBackground::TKFullScreenWindowBackground(const CGRect& frame)
    : UIView(frame)
{
    setBackgroundColor(UIColor::colorWithWhite(0, 0.5));
}

void TKFullScreenWindowBackground::setBackgroundImage(std::shared_ptr<UIImage> image)
{
    if (setIfChanged(m_backgroundImage, std::move(image)))
        setNeedsDisplay();
}

void TKFullScreenWindowBackground::setVignetteBackground(bool vignette)
{
    if (setIfChanged(m_vignetteBackground, vignette))
        setNeedsDisplay();
}

void TKFullScreenWindowBackground::layerDidChangeValueForKey(CALayer& layer, const std::string& key, const CAValue& oldValue)
{
    UIView::layerDidChangeValueForKey(layer, key, oldValue);
    // The plain colour needs no drawing, so a resize matters only with a picture or vignette.
    if (key == "bounds" && (m_backgroundImage || m_vignetteBackground))
        setNeedsDisplay();
}

void TKFullScreenWindowBackground::drawRect(CGContext& context, const CGRect&)
{
    CGRect area = bounds();
    if (m_backgroundImage) {
        m_backgroundImage->drawInRect(area);
        return;
    }
    if (!m_vignetteBackground)
        return;
    // Two RGBA stops: black at alpha 0 in the centre, black at alpha 0.75 at the full radius.
    static constexpr std::array<CGFloat, 8> components { 0, 0, 0, 0, 0, 0, 0, 0.75 };
    static constexpr std::array<CGFloat, 2> locations { 0, 1 };
    CGGradientRef gradient = CGGradientCreateWithColorComponents(CGColorSpaceCreateDeviceRGB(), components, std::span<const CGFloat>(locations), 2);
    CGPoint centre { area.size.width / 2, area.size.height / 2 };
    // The radius is the shorter side: in 320 x 568 it is 320, so the left and right edges, 160
    // away, get about 0.375. The corners lie about 326 away, and the option keeps them at the end
    // colour.
    context.drawRadialGradient(gradient, centre, 0, centre, std::min(area.size.width, area.size.height), kCGGradientDrawsAfterEndLocation);
}
