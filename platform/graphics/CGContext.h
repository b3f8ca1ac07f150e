#pragma once

#include "graphics/CGBitmapLayout.h"
#include "graphics/CGColor.h"
#include "graphics/CGGradient.h"
#include "graphics/CGImage.h"
#include "graphics/CGPath.h"
#include "graphics/CairoPtr.h"

#include <cairo.h>
#include <functional>
#include <memory>
#include <vector>

enum CGLineCap { kCGLineCapButt = 0, kCGLineCapRound = 1, kCGLineCapSquare = 2 };
enum CGLineJoin { kCGLineJoinMiter = 0, kCGLineJoinRound = 1, kCGLineJoinBevel = 2 };
enum CGPathDrawingMode { kCGPathFill = 0, kCGPathEOFill = 1, kCGPathStroke = 2, kCGPathFillStroke = 3, kCGPathEOFillStroke = 4 };
enum CGInterpolationQuality {
    kCGInterpolationDefault = 0,
    kCGInterpolationNone = 1,
    kCGInterpolationLow = 2,
    kCGInterpolationHigh = 3,
    kCGInterpolationMedium = 4,
};
enum CGBlendMode {
    kCGBlendModeNormal, kCGBlendModeMultiply, kCGBlendModeScreen, kCGBlendModeOverlay, kCGBlendModeDarken,
    kCGBlendModeLighten, kCGBlendModeColorDodge, kCGBlendModeColorBurn, kCGBlendModeSoftLight, kCGBlendModeHardLight,
    kCGBlendModeDifference, kCGBlendModeExclusion, kCGBlendModeHue, kCGBlendModeSaturation, kCGBlendModeColor,
    kCGBlendModeLuminosity, kCGBlendModeClear, kCGBlendModeCopy, kCGBlendModeSourceIn, kCGBlendModeSourceOut,
    kCGBlendModeSourceAtop, kCGBlendModeDestinationOver, kCGBlendModeDestinationIn, kCGBlendModeDestinationOut,
    kCGBlendModeDestinationAtop, kCGBlendModeXOR, kCGBlendModePlusDarker, kCGBlendModePlusLighter,
};

// A drawing destination over a Cairo image surface. Coordinates follow the platform: a bitmap
// context has its origin at the bottom left with y up; an image context (see UIGraphics.h)
// starts with a transform that puts the origin at the top left, y down, in points.
// Drawing with a null context is a no-op in every CGContext* function below.
class CGContext {
public:
    // Draws into `data` (or memory of its own when data is null) in the described layout;
    // nullptr for a layout that cannot be drawn or sizes out of range.
    static std::shared_ptr<CGContext> createBitmap(void* data, std::size_t width, std::size_t height, std::size_t bitsPerComponent,
        std::size_t bytesPerRow, const CGColorSpaceRef& space, CGBitmapInfo bitmapInfo);
    // Top-left origin, points scaled by `scale`; the pixel size is size × scale rounded up.
    static std::shared_ptr<CGContext> createImageContext(CGSize size, bool opaque, CGFloat scale);

    CGContext(const CGContext&) = delete;
    CGContext& operator=(const CGContext&) = delete;

    // For drawing straight into the bitmap: an image taken before keeps its pixels.
    cairo_t* cairo();
    std::size_t width() const { return m_width; }
    std::size_t height() const { return m_height; }
    // The scale an image context was made with; 1 for a bitmap context.
    CGFloat scale() const { return m_scale; }
    // The bitmap's memory, which the caller may write into: images taken later are copies.
    void* data();
    std::size_t bytesPerRow() const;

    void saveGState();
    void restoreGState();

    void translateCTM(CGFloat tx, CGFloat ty);
    void scaleCTM(CGFloat sx, CGFloat sy);
    void rotateCTM(CGFloat angle);
    void concatCTM(const CGAffineTransform& transform);
    // User space to the bitmap's y-up pixel space.
    CGAffineTransform CTM() const;

    void setFillColor(const CGColorRef& color);
    void setStrokeColor(const CGColorRef& color);
    void setFillColor(CGColorRGBA color);
    void setStrokeColor(CGColorRGBA color);
    CGColorRGBA fillColor() const { return m_state.fill; }
    CGColorRGBA strokeColor() const { return m_state.stroke; }
    void setLineWidth(CGFloat width);
    void setLineCap(CGLineCap cap);
    void setLineJoin(CGLineJoin join);
    void setMiterLimit(CGFloat limit);
    void setLineDash(CGFloat phase, std::span<const CGFloat> lengths);
    void setAlpha(CGFloat alpha);
    CGFloat alpha() const { return m_state.alpha; }
    void setBlendMode(CGBlendMode mode);
    void setInterpolationQuality(CGInterpolationQuality quality);
    CGInterpolationQuality interpolationQuality() const { return m_state.interpolation; }
    void setShouldAntialias(bool antialias);

    void beginPath();
    void moveToPoint(CGFloat x, CGFloat y);
    void addLineToPoint(CGFloat x, CGFloat y);
    void addCurveToPoint(CGFloat cp1x, CGFloat cp1y, CGFloat cp2x, CGFloat cp2y, CGFloat x, CGFloat y);
    void addQuadCurveToPoint(CGFloat cpx, CGFloat cpy, CGFloat x, CGFloat y);
    void addArc(CGFloat x, CGFloat y, CGFloat radius, CGFloat startAngle, CGFloat endAngle, bool clockwise);
    void addArcToPoint(CGFloat x1, CGFloat y1, CGFloat x2, CGFloat y2, CGFloat radius);
    void addRect(CGRect rect);
    void addEllipseInRect(CGRect rect);
    void addPath(const CGPath& path);
    void closePath();
    bool isPathEmpty() const { return m_path.isEmpty(); }

    // Painting consumes the current path.
    void drawPath(CGPathDrawingMode mode);
    void fillPath() { drawPath(kCGPathFill); }
    void eoFillPath() { drawPath(kCGPathEOFill); }
    void strokePath() { drawPath(kCGPathStroke); }
    void fillRect(CGRect rect);
    void strokeRect(CGRect rect);
    void fillEllipseInRect(CGRect rect);
    void strokeEllipseInRect(CGRect rect);
    // Makes the rectangle transparent, whatever the blend mode.
    void clearRect(CGRect rect);

    // Intersects the clip with the current path, which it consumes.
    void clip();
    void eoClip();
    void clipToRect(CGRect rect);
    // Only where the mask shows is drawn from now on: the image's alpha, or for an image
    // without alpha its grey level, stretched over the rectangle.
    void clipToMask(CGRect rect, const CGImageRef& mask);

    // Draws the image into the rectangle with its top row at the rectangle's maxY, so it
    // stands upright in a y-up space and upside down in an image context, as on the platform.
    void drawImage(CGRect rect, const CGImageRef& image);
    void drawLinearGradient(const CGGradientRef& gradient, CGPoint start, CGPoint end, CGGradientDrawingOptions options);
    void drawRadialGradient(const CGGradientRef& gradient, CGPoint startCenter, CGFloat startRadius, CGPoint endCenter,
        CGFloat endRadius, CGGradientDrawingOptions options);

    // Runs a Cairo drawing in user space through the context's alpha, blend mode and mask. The
    // drawing sets its own source and must not change the operator; a drawing that applies
    // alpha() itself says so, which spares a group.
    void paint(const std::function<void(cairo_t*)>& draw, bool drawAppliesAlpha = false);
    // User space to Cairo's device space (y down).
    CGAffineTransform userToDevice() const;

    // A snapshot of the pixels, in the context's layout. Taken between drawings with no state
    // saved and no clip, the image keeps the bitmap itself and the next drawing goes on in a
    // copy of it; otherwise the image is a copy.
    CGImageRef makeImage();

private:
    struct Mask;
    struct State {
        CGColorRGBA fill { 0, 0, 0, 1 };
        CGColorRGBA stroke { 0, 0, 0, 1 };
        CGFloat alpha { 1 };
        CGBlendMode blendMode { kCGBlendModeNormal };
        CGInterpolationQuality interpolation { kCGInterpolationDefault };
        std::shared_ptr<Mask> mask;
        // Set by a singular transform: nothing draws until the state is restored.
        bool degenerate { false };
    };

    CGContext(CairoSurfacePtr surface, CGBitmapLayout layout, std::uint8_t* external, std::size_t externalBytesPerRow, CGFloat scale);

    static void imageSpace(cairo_t* cr, CGRect rect, const CGImage& image);
    void setSource(CGColorRGBA color);
    void applyPath();
    void readExternal();
    void writeBack();
    void fillOrStroke(bool fill, bool evenOdd);
    bool canLendSurface() const;
    void ownSurface();

    CairoSurfacePtr m_surface;
    CairoContextPtr m_cr;
    CGBitmapLayout m_layout;
    // Caller's memory in a layout Cairo cannot draw into: kept in step after every drawing.
    std::uint8_t* m_external;
    std::size_t m_externalBytesPerRow;
    std::vector<std::uint8_t> m_ownBuffer;
    std::size_t m_width;
    std::size_t m_height;
    CGFloat m_scale;
    State m_state;
    std::vector<State> m_savedStates;
    // The current path, in Cairo's device space.
    CGPath m_path;
    // A clip set with no state saved, which a copy of the cairo state could not carry.
    bool m_clippedAtBase { false };
    // The bitmap's memory was handed out, so it may change behind the context's back.
    bool m_dataHandedOut { false };
    // The image that holds the bitmap until the next drawing.
    std::weak_ptr<const CGImage> m_lentTo;
};

using CGContextRef = std::shared_ptr<CGContext>;

CGContextRef CGBitmapContextCreate(void* data, std::size_t width, std::size_t height, std::size_t bitsPerComponent,
    std::size_t bytesPerRow, const CGColorSpaceRef& space, CGBitmapInfo bitmapInfo);
CGImageRef CGBitmapContextCreateImage(const CGContextRef& context);
void* CGBitmapContextGetData(const CGContextRef& context);
std::size_t CGBitmapContextGetWidth(const CGContextRef& context);
std::size_t CGBitmapContextGetHeight(const CGContextRef& context);
std::size_t CGBitmapContextGetBytesPerRow(const CGContextRef& context);

void CGContextSaveGState(const CGContextRef& c);
void CGContextRestoreGState(const CGContextRef& c);
void CGContextTranslateCTM(const CGContextRef& c, CGFloat tx, CGFloat ty);
void CGContextScaleCTM(const CGContextRef& c, CGFloat sx, CGFloat sy);
void CGContextRotateCTM(const CGContextRef& c, CGFloat angle);
void CGContextConcatCTM(const CGContextRef& c, const CGAffineTransform& transform);
CGAffineTransform CGContextGetCTM(const CGContextRef& c);
void CGContextSetFillColorWithColor(const CGContextRef& c, const CGColorRef& color);
void CGContextSetStrokeColorWithColor(const CGContextRef& c, const CGColorRef& color);
void CGContextSetRGBFillColor(const CGContextRef& c, CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha);
void CGContextSetRGBStrokeColor(const CGContextRef& c, CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha);
void CGContextSetGrayFillColor(const CGContextRef& c, CGFloat gray, CGFloat alpha);
void CGContextSetLineWidth(const CGContextRef& c, CGFloat width);
void CGContextSetLineCap(const CGContextRef& c, CGLineCap cap);
void CGContextSetLineJoin(const CGContextRef& c, CGLineJoin join);
void CGContextSetAlpha(const CGContextRef& c, CGFloat alpha);
void CGContextSetBlendMode(const CGContextRef& c, CGBlendMode mode);
void CGContextSetInterpolationQuality(const CGContextRef& c, CGInterpolationQuality quality);
void CGContextSetShouldAntialias(const CGContextRef& c, bool antialias);
void CGContextBeginPath(const CGContextRef& c);
void CGContextMoveToPoint(const CGContextRef& c, CGFloat x, CGFloat y);
void CGContextAddLineToPoint(const CGContextRef& c, CGFloat x, CGFloat y);
void CGContextAddCurveToPoint(const CGContextRef& c, CGFloat cp1x, CGFloat cp1y, CGFloat cp2x, CGFloat cp2y, CGFloat x, CGFloat y);
void CGContextAddQuadCurveToPoint(const CGContextRef& c, CGFloat cpx, CGFloat cpy, CGFloat x, CGFloat y);
void CGContextAddArc(const CGContextRef& c, CGFloat x, CGFloat y, CGFloat radius, CGFloat startAngle, CGFloat endAngle, int clockwise);
void CGContextAddArcToPoint(const CGContextRef& c, CGFloat x1, CGFloat y1, CGFloat x2, CGFloat y2, CGFloat radius);
void CGContextAddRect(const CGContextRef& c, CGRect rect);
void CGContextAddEllipseInRect(const CGContextRef& c, CGRect rect);
void CGContextAddPath(const CGContextRef& c, const CGPathRef& path);
void CGContextClosePath(const CGContextRef& c);
void CGContextDrawPath(const CGContextRef& c, CGPathDrawingMode mode);
void CGContextFillPath(const CGContextRef& c);
void CGContextEOFillPath(const CGContextRef& c);
void CGContextStrokePath(const CGContextRef& c);
void CGContextFillRect(const CGContextRef& c, CGRect rect);
void CGContextStrokeRect(const CGContextRef& c, CGRect rect);
void CGContextFillEllipseInRect(const CGContextRef& c, CGRect rect);
void CGContextStrokeEllipseInRect(const CGContextRef& c, CGRect rect);
void CGContextClearRect(const CGContextRef& c, CGRect rect);
void CGContextClip(const CGContextRef& c);
void CGContextEOClip(const CGContextRef& c);
void CGContextClipToRect(const CGContextRef& c, CGRect rect);
void CGContextClipToMask(const CGContextRef& c, CGRect rect, const CGImageRef& mask);
void CGContextDrawImage(const CGContextRef& c, CGRect rect, const CGImageRef& image);
void CGContextDrawLinearGradient(const CGContextRef& c, const CGGradientRef& gradient, CGPoint start, CGPoint end, CGGradientDrawingOptions options);
void CGContextDrawRadialGradient(const CGContextRef& c, const CGGradientRef& gradient, CGPoint startCenter, CGFloat startRadius,
    CGPoint endCenter, CGFloat endRadius, CGGradientDrawingOptions options);
