/*
 * Draws Core Graphics calls through Cairo. Matrix, line style and clips are set on m_cr at once,
 * while colours, alpha, blend mode and mask wait in m_state and path points in m_path, as device
 * pixels. Apart from clearRect, drawing runs through paint, which takes the surface back from a
 * lent image, loads pixels whose layout needs converting, draws and writes them back. makeImage
 * can lend the surface without copying, so code that changes pixels, saves state or clips calls
 * ownSurface first. The free functions at the end forward to the methods and tolerate a null
 * context.
 */
#include "graphics/CGContext.h"

#include "graphics/BitmapPool.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Clip coverage as an A8 surface the size of the whole context, in device pixels. Saved states
// share it by pointer, so a finished mask is replaced rather than drawn into again.
struct CGContext::Mask {
    CairoSurfacePtr surface;
};

namespace {

// The switch has no default, so a compiler can warn when a blend mode is added without a case. A
// value outside the enum falls out of the switch and is drawn as a normal blend.
cairo_operator_t cairoOperator(CGBlendMode mode)
{
    switch (mode) {
    case kCGBlendModeNormal: return CAIRO_OPERATOR_OVER;
    case kCGBlendModeMultiply: return CAIRO_OPERATOR_MULTIPLY;
    case kCGBlendModeScreen: return CAIRO_OPERATOR_SCREEN;
    case kCGBlendModeOverlay: return CAIRO_OPERATOR_OVERLAY;
    case kCGBlendModeDarken: return CAIRO_OPERATOR_DARKEN;
    case kCGBlendModeLighten: return CAIRO_OPERATOR_LIGHTEN;
    case kCGBlendModeColorDodge: return CAIRO_OPERATOR_COLOR_DODGE;
    case kCGBlendModeColorBurn: return CAIRO_OPERATOR_COLOR_BURN;
    case kCGBlendModeSoftLight: return CAIRO_OPERATOR_SOFT_LIGHT;
    case kCGBlendModeHardLight: return CAIRO_OPERATOR_HARD_LIGHT;
    case kCGBlendModeDifference: return CAIRO_OPERATOR_DIFFERENCE;
    case kCGBlendModeExclusion: return CAIRO_OPERATOR_EXCLUSION;
    case kCGBlendModeHue: return CAIRO_OPERATOR_HSL_HUE;
    case kCGBlendModeSaturation: return CAIRO_OPERATOR_HSL_SATURATION;
    case kCGBlendModeColor: return CAIRO_OPERATOR_HSL_COLOR;
    case kCGBlendModeLuminosity: return CAIRO_OPERATOR_HSL_LUMINOSITY;
    case kCGBlendModeClear: return CAIRO_OPERATOR_CLEAR;
    case kCGBlendModeCopy: return CAIRO_OPERATOR_SOURCE;
    case kCGBlendModeSourceIn: return CAIRO_OPERATOR_IN;
    case kCGBlendModeSourceOut: return CAIRO_OPERATOR_OUT;
    case kCGBlendModeSourceAtop: return CAIRO_OPERATOR_ATOP;
    case kCGBlendModeDestinationOver: return CAIRO_OPERATOR_DEST_OVER;
    case kCGBlendModeDestinationIn: return CAIRO_OPERATOR_DEST_IN;
    case kCGBlendModeDestinationOut: return CAIRO_OPERATOR_DEST_OUT;
    case kCGBlendModeDestinationAtop: return CAIRO_OPERATOR_DEST_ATOP;
    case kCGBlendModeXOR: return CAIRO_OPERATOR_XOR;
    case kCGBlendModePlusLighter: return CAIRO_OPERATOR_ADD;
    // Cairo has no subtractive sum; saturate is the nearest darkening sum it offers.
    case kCGBlendModePlusDarker: return CAIRO_OPERATOR_SATURATE;
    }
    return CAIRO_OPERATOR_OVER;
}

cairo_filter_t cairoFilter(CGInterpolationQuality quality)
{
    switch (quality) {
    case kCGInterpolationNone: return CAIRO_FILTER_NEAREST;
    case kCGInterpolationLow: return CAIRO_FILTER_FAST;
    case kCGInterpolationHigh: return CAIRO_FILTER_BEST;
    default: return CAIRO_FILTER_GOOD;
    }
}

// Both types compute x' = a*x + c*y + tx, but Cairo names the members by row and column, so b is
// yx and c is xy. Swapping those two would reverse rotations.
CGAffineTransform toAffine(const cairo_matrix_t& m)
{
    return { m.xx, m.yx, m.xy, m.yy, m.x0, m.y0 };
}

cairo_matrix_t toCairo(const CGAffineTransform& t)
{
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    return m;
}

// True when Cairo can accept the matrix: every component finite and an inverse available. The
// inversion works in place, hence the copy.
bool isUsable(const cairo_matrix_t& m)
{
    // The translation has to be tested here too, since it plays no part in the determinant that
    // decides whether an inverse exists.
    for (double v : { m.xx, m.yx, m.xy, m.yy, m.x0, m.y0 }) {
        if (!std::isfinite(v))
            return false;
    }
    cairo_matrix_t inverse = m;
    return cairo_matrix_invert(&inverse) == CAIRO_STATUS_SUCCESS;
}

// NaN and infinite rectangles are turned away before they reach Cairo, where they could spoil the
// matrix or the path.
bool isFinite(CGRect r)
{
    return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width) && std::isfinite(r.size.height);
}

// A surface holding, as alpha, what the image shows through: its alpha, or its grey level
// when it has no alpha.
CairoSurfacePtr maskSourceFor(const CGImage& image)
{
    // The extra reference lets the caller release the result the same way in both cases, whether
    // it is the image's own surface or a new one.
    if (image.layout().hasAlpha())
        return CairoSurfacePtr(cairo_surface_reference(image.surface()));
    // Rows of an A8 surface may be padded, so they are addressed by stride and not by width.
    CairoSurfacePtr alpha(cairo_image_surface_create(CAIRO_FORMAT_A8, image.width(), image.height()));
    unsigned char* to = cairo_image_surface_get_data(alpha.get());
    int stride = cairo_image_surface_get_stride(alpha.get());
    for (std::size_t y = 0; y < image.height(); ++y) {
        for (std::size_t x = 0; x < image.width(); ++x) {
            std::uint32_t p = image.pixelAt(x, y);
            // The weights add up to 10000 and the 5000 rounds to nearest. White gives (2550000 +
            // 5000) / 10000 = 255, while 255 in bits 16 to 23 alone gives (542130 + 5000) / 10000
            // = 54.
            to[y * stride + x] = static_cast<unsigned char>((((p >> 16) & 0xFF) * 2126 + ((p >> 8) & 0xFF) * 7152 + (p & 0xFF) * 722 + 5000) / 10000);
        }
    }
    // The bytes were written behind Cairo's back, so it must be told before the surface is used as
    // a source.
    cairo_surface_mark_dirty(alpha.get());
    return alpha;
}

}

// The parameter is moved from, so the other initialisers read m_surface. Members are initialised
// in the order the class declares them, which means m_surface must be declared before m_cr,
// m_width and m_height. Width and height are in pixels whatever the scale.
CGContext::CGContext(CairoSurfacePtr surface, CGBitmapLayout layout, std::uint8_t* external, std::size_t externalBytesPerRow, CGFloat scale)
    : m_surface(std::move(surface))
    , m_cr(cairo_create(m_surface.get()))
    , m_layout(layout)
    , m_external(external)
    , m_externalBytesPerRow(externalBytesPerRow)
    , m_width(cairo_image_surface_get_width(m_surface.get()))
    , m_height(cairo_image_surface_get_height(m_surface.get()))
    , m_scale(scale)
{
}

// Picks between two set-ups. A layout Cairo can draw in becomes the surface itself, wrapping the
// caller's memory if there is any; another layout gets an ARGB32 working surface, with m_external
// pointing at the real bitmap. The caller's memory is used by pointer in both, so it must outlive
// the context. Unsupported layouts, zero or oversized dimensions and short rows give nullptr.
std::shared_ptr<CGContext> CGContext::createBitmap(void* data, std::size_t width, std::size_t height, std::size_t bitsPerComponent,
    std::size_t bytesPerRow, const CGColorSpaceRef& space, CGBitmapInfo bitmapInfo)
{
    auto layout = CGBitmapLayout::make(space, bitsPerComponent, bitmapInfo);
    if (!layout || width == 0 || height == 0 || width > CGImage::kMaxDimension || height > CGImage::kMaxDimension)
        return nullptr;
    // A row length of 0 means tightly packed, but only when no memory is passed: 100 pixels of 4
    // bytes make 400. With memory, 0 goes on to the next test and is refused as too short.
    if (bytesPerRow == 0 && !data)
        bytesPerRow = width * layout->bytesPerPixel();
    if (bytesPerRow < width * layout->bytesPerPixel())
        return nullptr;

    auto* bytes = static_cast<std::uint8_t*>(data);
    std::shared_ptr<CGContext> context;
    // Cairo needs ARGB32 rows that start on 4-byte boundaries. A native bitmap of 100 pixels with
    // 402 bytes per row therefore takes the converting branch, as a foreign layout would.
    if (layout->isNative() && (bytes ? bytesPerRow % 4 == 0 : true)) {
        CairoSurfacePtr surface(bytes ? cairo_image_surface_create_for_data(bytes, CAIRO_FORMAT_ARGB32, width, height, bytesPerRow)
                                      : cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
        if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
            return nullptr;
        // A null external pointer marks the surface as the bitmap itself, which turns readExternal
        // and writeBack into no-ops.
        context.reset(new CGContext(std::move(surface), *layout, nullptr, 0, 1));
    } else {
        CairoSurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
        if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
            return nullptr;
        context.reset(new CGContext(std::move(surface), *layout, bytes, bytesPerRow, 1));
        if (!bytes) {
            // m_external points into this buffer, so it must not be resized afterwards.
            context->m_ownBuffer.assign(bytesPerRow * height, 0);
            context->m_external = context->m_ownBuffer.data();
        }
        // Start from what the bitmap already holds, so that the first drawing blends over it.
        context->readExternal();
    }
    // The platform's bitmap space: origin at the bottom left, y up.
    cairo_matrix_t flip;
    // Maps y to height - y. With a height of 100, user point (0, 0) lands on device y 100, the
    // bottom edge, and (0, 100) on device y 0, the top.
    cairo_matrix_init(&flip, 1, 0, 0, -1, 0, static_cast<double>(height));
    cairo_set_matrix(context->m_cr.get(), &flip);
    return context;
}

// Makes a context measured in points, with the origin at the top left and y down, as no flip is
// applied here. The negated comparisons also reject NaN, which a plain "<= 0" would let through.
std::shared_ptr<CGContext> CGContext::createImageContext(CGSize size, bool opaque, CGFloat scale)
{
    if (!(scale > 0) || !std::isfinite(scale) || !(size.width > 0) || !(size.height > 0))
        return nullptr;
    // Part pixels round up, so 10.5 points at scale 3 need 32 pixels. The small subtraction
    // absorbs floating-point noise: a product of 100.0000001 gives 100 and not 101.
    double pixelWidth = std::ceil(size.width * scale - 1e-6), pixelHeight = std::ceil(size.height * scale - 1e-6);
    // Written as a negated "<=" so that infinity and NaN are refused before the casts to int,
    // which would be undefined for them.
    if (!(pixelWidth <= CGImage::kMaxDimension) || !(pixelHeight <= CGImage::kMaxDimension))
        return nullptr;
    CairoSurfacePtr surface = BitmapPool::take(static_cast<int>(pixelWidth), static_cast<int>(pixelHeight),
        opaque ? BitmapPool::Pixels::Overwritten : BitmapPool::Pixels::Cleared); // opaque: painted black below
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    CGBitmapInfo info = (opaque ? kCGImageAlphaNoneSkipFirst : kCGImageAlphaPremultipliedFirst) | kCGBitmapByteOrder32Little;
    std::shared_ptr<CGContext> context(new CGContext(std::move(surface), *CGBitmapLayout::make(CGColorSpaceCreateDeviceRGB(), 8, info), nullptr, 0, scale));
    if (opaque) {
        cairo_set_source_rgb(context->m_cr.get(), 0, 0, 0);
        cairo_paint(context->m_cr.get());
    }
    cairo_scale(context->m_cr.get(), scale, scale);
    return context;
}

// Returns the memory in the layout the context was created with. For a direct surface the caller
// may write through the pointer at any later time, so the surface is first taken back from a lent
// image and the flag stops makeImage from lending it again.
void* CGContext::data()
{
    if (m_external)
        return m_external;
    ownSurface();
    m_dataHandedOut = true;
    cairo_surface_flush(m_surface.get());
    return cairo_image_surface_get_data(m_surface.get());
}

// Drawing done through this pointer bypasses paint, so the state's alpha, blend mode and mask do
// not apply and nothing is written back to an external bitmap. ownSurface may replace m_cr after a
// later makeImage, so fetch the pointer anew instead of keeping it.
cairo_t* CGContext::cairo()
{
    ownSurface();
    return m_cr.get();
}

// An external bitmap rules lending out because readExternal overwrites the working surface in
// place, which would show in the image. Memory handed out by data() rules it out for the same
// reason.
bool CGContext::canLendSurface() const
{
    // A new cairo context can take over the transform and the line's look, but not saved
    // states, clips or an open group.
    return !m_external && !m_dataHandedOut && m_savedStates.empty() && !m_clippedAtBase
        && cairo_get_group_target(m_cr.get()) == cairo_get_target(m_cr.get());
}

// The copying half of makeImage's copy-on-write. While a lent image is alive, the context moves to
// a copy of the pixels and leaves the old surface to the image; if the image is gone, or none was
// lent, the surface is simply kept. It must run before a change to the pixels, a save or a clip,
// since saved states and clips cannot be moved to a new cairo_t.
void CGContext::ownSurface()
{
    if (m_lentTo.expired())
        return;
    // Forget the image, or makeImage would go on returning it after the context's content has
    // changed.
    m_lentTo.reset();
    CairoSurfacePtr copy = BitmapPool::take(static_cast<int>(m_width), static_cast<int>(m_height), BitmapPool::Pixels::Overwritten);
    // Without memory for a copy the context draws nothing more, rather than into the image.
    if (cairo_surface_status(copy.get()) == CAIRO_STATUS_SUCCESS) {
        // Pending drawing has to reach memory before the bytes are read directly.
        cairo_surface_flush(m_surface.get());
        std::memcpy(cairo_image_surface_get_data(copy.get()), cairo_image_surface_get_data(m_surface.get()),
            static_cast<std::size_t>(cairo_image_surface_get_stride(m_surface.get())) * m_height);
        cairo_surface_mark_dirty(copy.get());
    }
    // A new cairo_t starts with default settings, so each one kept on m_cr has to be carried over
    // here; a setter that stores something new in Cairo needs a line below. Colours, alpha, blend
    // mode, mask and the current path live in the context object and need no copying.
    CairoContextPtr cr(cairo_create(copy.get()));
    cairo_t* from = m_cr.get();
    cairo_matrix_t matrix;
    cairo_get_matrix(from, &matrix);
    cairo_set_matrix(cr.get(), &matrix);
    cairo_set_line_width(cr.get(), cairo_get_line_width(from));
    cairo_set_line_cap(cr.get(), cairo_get_line_cap(from));
    cairo_set_line_join(cr.get(), cairo_get_line_join(from));
    cairo_set_miter_limit(cr.get(), cairo_get_miter_limit(from));
    // The count sizes the buffer before the dashes are fetched. A count of 0 ends in an empty dash
    // list, which means a solid line.
    std::vector<double> dashes(static_cast<std::size_t>(cairo_get_dash_count(from)));
    double offset = 0;
    cairo_get_dash(from, dashes.data(), &offset);
    cairo_set_dash(cr.get(), dashes.data(), static_cast<int>(dashes.size()), offset);
    cairo_set_antialias(cr.get(), cairo_get_antialias(from));
    cairo_set_tolerance(cr.get(), cairo_get_tolerance(from));
    cairo_set_fill_rule(cr.get(), cairo_get_fill_rule(from));
    cairo_set_operator(cr.get(), cairo_get_operator(from));
    // The raw pointer "from" belongs to the old context and must not be used past this point.
    m_cr = std::move(cr);
    m_surface = std::move(copy);
}

// The stride of the memory that data() returns. For a direct surface without caller memory Cairo
// chooses it, so it can differ from the value asked for at creation.
std::size_t CGContext::bytesPerRow() const
{
    return m_external ? m_externalBytesPerRow : static_cast<std::size_t>(cairo_image_surface_get_stride(m_surface.get()));
}

// Converts the whole external bitmap into the working surface. It runs before each drawing because
// the owner of the memory may have written to it in between.
void CGContext::readExternal()
{
    if (!m_external)
        return;
    cairo_surface_flush(m_surface.get());
    unsigned char* pixels = cairo_image_surface_get_data(m_surface.get());
    int stride = cairo_image_surface_get_stride(m_surface.get());
    // The two sides have different strides, so rows are converted one at a time.
    for (std::size_t y = 0; y < m_height; ++y)
        m_layout.toNative(m_external + y * m_externalBytesPerRow, reinterpret_cast<std::uint32_t*>(pixels + y * stride), m_width);
    cairo_surface_mark_dirty(m_surface.get());
}

// Counterpart of readExternal, converting the working surface back. It must follow each drawing,
// otherwise the next readExternal would overwrite the new pixels with the old bitmap.
void CGContext::writeBack()
{
    if (!m_external)
        return;
    cairo_surface_flush(m_surface.get());
    const unsigned char* pixels = cairo_image_surface_get_data(m_surface.get());
    int stride = cairo_image_surface_get_stride(m_surface.get());
    for (std::size_t y = 0; y < m_height; ++y)
        m_layout.fromNative(reinterpret_cast<const std::uint32_t*>(pixels + y * stride), m_external + y * m_externalBytesPerRow, m_width);
}

// Two stacks grow together, Cairo's own and m_savedStates, and they must stay equally deep. The
// surface is taken back first because a cairo_t with saved states cannot be replaced.
void CGContext::saveGState()
{
    ownSurface();
    cairo_save(m_cr.get());
    m_savedStates.push_back(m_state);
}

void CGContext::restoreGState()
{
    // An unbalanced restore is ignored, as Cairo would otherwise stop drawing for good.
    if (m_savedStates.empty())
        return;
    // No ownSurface is needed: saveGState has already taken the surface back, and canLendSurface
    // refuses while a state is saved. The path in m_path is not part of the state and survives the
    // restore.
    cairo_restore(m_cr.get());
    m_state = std::move(m_savedStates.back());
    m_savedStates.pop_back();
}

// The new transform acts on points before the current one. After a scale of 2, a translation by 10
// therefore moves drawing by 20 pixels.
void CGContext::concatCTM(const CGAffineTransform& transform)
{
    // Later transforms cannot repair a singular space: a scale of 0 followed by a scale of 2 stays
    // degenerate until restoreGState brings back an earlier state.
    if (m_state.degenerate)
        return;
    cairo_matrix_t current, product, applied = toCairo(transform);
    cairo_get_matrix(m_cr.get(), &current);
    cairo_matrix_multiply(&product, &applied, &current);
    // A singular space (a scale of 0) draws nothing until the state is restored; Cairo itself
    // would refuse it and stop drawing for good.
    if (!isUsable(product)) {
        m_state.degenerate = true;
        return;
    }
    cairo_set_matrix(m_cr.get(), &product);
}

void CGContext::translateCTM(CGFloat tx, CGFloat ty) { concatCTM(CGAffineTransformMakeTranslation(tx, ty)); }
void CGContext::scaleCTM(CGFloat sx, CGFloat sy) { concatCTM(CGAffineTransformMakeScale(sx, sy)); }
void CGContext::rotateCTM(CGFloat angle) { concatCTM(CGAffineTransformMakeRotation(angle)); }

// In a fresh bitmap context the two flips cancel and the result is the identity. An image context
// at scale 2 and 100 pixels high reports d = -2 and ty = 100. In a degenerate state this is still
// the last usable matrix.
CGAffineTransform CGContext::CTM() const
{
    cairo_matrix_t m;
    cairo_get_matrix(m_cr.get(), &m);
    // Cairo's device space has y down; the platform reports the y-up pixel space.
    CGAffineTransform flip { 1, 0, 0, -1, 0, static_cast<CGFloat>(m_height) };
    return CGAffineTransformConcat(toAffine(m), flip);
}

// Maps to Cairo's y-down pixels, unlike CTM(). The path methods use it to store their points.
CGAffineTransform CGContext::userToDevice() const
{
    cairo_matrix_t m;
    cairo_get_matrix(m_cr.get(), &m);
    return toAffine(m);
}

// A null colour leaves the current one in place.
void CGContext::setFillColor(const CGColorRef& color)
{
    if (color)
        m_state.fill = color->rgba();
}

void CGContext::setStrokeColor(const CGColorRef& color)
{
    if (color)
        m_state.stroke = color->rgba();
}

// Goes through CGColor so that the stored value comes from the same rgba() call as in the
// CGColorRef overload.
void CGContext::setFillColor(CGColorRGBA color) { m_state.fill = CGColor(CGColorSpaceCreateDeviceRGB(), { color.red, color.green, color.blue, color.alpha }).rgba(); }
void CGContext::setStrokeColor(CGColorRGBA color) { m_state.stroke = CGColor(CGColorSpaceCreateDeviceRGB(), { color.red, color.green, color.blue, color.alpha }).rgba(); }

// Line settings go straight to Cairo, which saves and restores them with its own state. A negative
// or non-finite width is ignored and the previous one stays.
void CGContext::setLineWidth(CGFloat width)
{
    if (std::isfinite(width) && width >= 0)
        cairo_set_line_width(m_cr.get(), width);
}

void CGContext::setLineCap(CGLineCap cap)
{
    cairo_set_line_cap(m_cr.get(), cap == kCGLineCapRound ? CAIRO_LINE_CAP_ROUND : cap == kCGLineCapSquare ? CAIRO_LINE_CAP_SQUARE : CAIRO_LINE_CAP_BUTT);
}

void CGContext::setLineJoin(CGLineJoin join)
{
    cairo_set_line_join(m_cr.get(), join == kCGLineJoinRound ? CAIRO_LINE_JOIN_ROUND : join == kCGLineJoinBevel ? CAIRO_LINE_JOIN_BEVEL : CAIRO_LINE_JOIN_MITER);
}

// Limits below 1 are ignored, as a miter is never shorter than the line is wide.
void CGContext::setMiterLimit(CGFloat limit)
{
    if (std::isfinite(limit) && limit >= 1)
        cairo_set_miter_limit(m_cr.get(), limit);
}

// A negative length or an all-zero list would put the Cairo context into an error state, after
// which it draws nothing more. So {4, 2} and {0, 3} are accepted, {0, 0} is ignored, and an empty
// list switches dashing off.
void CGContext::setLineDash(CGFloat phase, std::span<const CGFloat> lengths)
{
    bool valid = std::isfinite(phase) && std::ranges::all_of(lengths, [](CGFloat l) { return std::isfinite(l) && l >= 0; })
        && (lengths.empty() || std::ranges::any_of(lengths, [](CGFloat l) { return l > 0; }));
    if (valid)
        cairo_set_dash(m_cr.get(), lengths.data(), static_cast<int>(lengths.size()), phase);
}

// Cairo has no global alpha, so it is kept here and multiplied in when drawing. NaN needs its own
// test because clamp would return it unchanged.
void CGContext::setAlpha(CGFloat alpha)
{
    m_state.alpha = std::isnan(alpha) ? 0 : std::clamp<CGFloat>(alpha, 0, 1);
}

void CGContext::setBlendMode(CGBlendMode mode) { m_state.blendMode = mode; }
void CGContext::setInterpolationQuality(CGInterpolationQuality quality) { m_state.interpolation = quality; }

void CGContext::setShouldAntialias(bool antialias)
{
    cairo_set_antialias(m_cr.get(), antialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
}

void CGContext::beginPath() { m_path = CGPath(); }

// Points are converted with the matrix in force now, so a later CTM change does not move them. At
// scale 2 in an image context, (10, 5) is stored as (20, 10). The other path methods do the same.
void CGContext::moveToPoint(CGFloat x, CGFloat y)
{
    CGAffineTransform t = userToDevice();
    m_path.moveToPoint({ x, y }, &t);
}

void CGContext::addLineToPoint(CGFloat x, CGFloat y)
{
    CGAffineTransform t = userToDevice();
    m_path.addLineToPoint({ x, y }, &t);
}

void CGContext::addCurveToPoint(CGFloat cp1x, CGFloat cp1y, CGFloat cp2x, CGFloat cp2y, CGFloat x, CGFloat y)
{
    CGAffineTransform t = userToDevice();
    m_path.addCurveToPoint({ cp1x, cp1y }, { cp2x, cp2y }, { x, y }, &t);
}

void CGContext::addQuadCurveToPoint(CGFloat cpx, CGFloat cpy, CGFloat x, CGFloat y)
{
    CGAffineTransform t = userToDevice();
    m_path.addQuadCurveToPoint({ cpx, cpy }, { x, y }, &t);
}

void CGContext::addArc(CGFloat x, CGFloat y, CGFloat radius, CGFloat startAngle, CGFloat endAngle, bool clockwise)
{
    CGAffineTransform t = userToDevice();
    m_path.addArc({ x, y }, radius, startAngle, endAngle, clockwise, &t);
}

// Working in user space keeps the radius in user units and lets an uneven scale turn the arc into
// an ellipse, which a computation on device points would miss.
void CGContext::addArcToPoint(CGFloat x1, CGFloat y1, CGFloat x2, CGFloat y2, CGFloat radius)
{
    CGAffineTransform t = userToDevice();
    cairo_matrix_t inverse = toCairo(t);
    if (cairo_matrix_invert(&inverse) != CAIRO_STATUS_SUCCESS)
        return;
    // The tangent arc is built in user space, from the current point taken back there.
    CGPath user;
    // m_path holds device points, so its current point needs the inverse matrix before it can
    // start a user-space path.
    if (!m_path.isEmpty())
        user.moveToPoint(CGPointApplyAffineTransform(m_path.currentPoint(), toAffine(inverse)));
    user.addArcToPoint({ x1, y1 }, { x2, y2 }, radius);
    const auto& elements = user.elements();
    // With a path already begun, element 0 is the move added above. Replaying it would break the
    // line by starting a new subpath, so it is skipped. With an empty path all elements are taken
    // over.
    for (std::size_t i = m_path.isEmpty() ? 0 : 1; i < elements.size(); ++i) {
        const auto& p = elements[i].points;
        switch (elements[i].type) {
        case kCGPathElementMoveToPoint: m_path.moveToPoint(p[0], &t); break;
        case kCGPathElementAddLineToPoint: m_path.addLineToPoint(p[0], &t); break;
        case kCGPathElementAddQuadCurveToPoint: m_path.addQuadCurveToPoint(p[0], p[1], &t); break;
        case kCGPathElementAddCurveToPoint: m_path.addCurveToPoint(p[0], p[1], p[2], &t); break;
        case kCGPathElementCloseSubpath: m_path.closeSubpath(); break;
        }
    }
}

void CGContext::addRect(CGRect rect)
{
    CGAffineTransform t = userToDevice();
    m_path.addRect(rect, &t);
}

void CGContext::addEllipseInRect(CGRect rect)
{
    CGAffineTransform t = userToDevice();
    m_path.addEllipseInRect(rect, &t);
}

void CGContext::addPath(const CGPath& path)
{
    CGAffineTransform t = userToDevice();
    m_path.addPath(path, &t);
}

void CGContext::closePath() { m_path.closeSubpath(); }

// The points are already device pixels, so they are handed over under the identity matrix. Cairo's
// path is not part of what save and restore cover, so it stays while the user matrix comes back.
// That matrix then shapes the pen, which makes line widths scale with the CTM.
void CGContext::applyPath()
{
    cairo_save(m_cr.get());
    cairo_identity_matrix(m_cr.get());
    cairo_new_path(m_cr.get());
    m_path.appendTo(m_cr.get());
    cairo_restore(m_cr.get());
}

// Combines both opacities: a colour alpha of 0.5 under a state alpha of 0.5 draws at 0.25. Callers
// of paint that use this pass drawAppliesAlpha as true, or alpha would count twice.
void CGContext::setSource(CGColorRGBA color)
{
    cairo_set_source_rgba(m_cr.get(), color.red, color.green, color.blue, color.alpha * m_state.alpha);
}

void CGContext::fillOrStroke(bool fill, bool evenOdd)
{
    paint([&](cairo_t* cr) {
        // The path is applied inside the callback because paint may replace m_cr through
        // ownSurface, which would lose a path set earlier.
        applyPath();
        if (fill) {
            cairo_set_fill_rule(cr, evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
            setSource(m_state.fill);
            cairo_fill(cr);
        } else {
            setSource(m_state.stroke);
            cairo_stroke(cr);
        }
    }, true);
}

// Fill comes first so that the stroke lies on top. They are two separate drawings, so a
// translucent stroke shows the fill under its inner half. The path is used up in every mode.
void CGContext::drawPath(CGPathDrawingMode mode)
{
    if (!m_path.isEmpty()) {
        if (mode != kCGPathStroke)
            fillOrStroke(true, mode == kCGPathEOFill || mode == kCGPathEOFillStroke);
        if (mode == kCGPathStroke || mode == kCGPathFillStroke || mode == kCGPathEOFillStroke)
            fillOrStroke(false, false);
    }
    m_path = CGPath();
}

// Sets the caller's unfinished path aside, because drawPath empties m_path. The explicit reset is
// needed as a moved-from path has no guaranteed content. The next three methods follow the same
// pattern.
void CGContext::fillRect(CGRect rect)
{
    CGPath saved = std::move(m_path);
    m_path = CGPath();
    addRect(rect);
    drawPath(kCGPathFill);
    m_path = std::move(saved);
}

void CGContext::strokeRect(CGRect rect)
{
    CGPath saved = std::move(m_path);
    m_path = CGPath();
    addRect(rect);
    drawPath(kCGPathStroke);
    m_path = std::move(saved);
}

void CGContext::fillEllipseInRect(CGRect rect)
{
    CGPath saved = std::move(m_path);
    m_path = CGPath();
    addEllipseInRect(rect);
    drawPath(kCGPathFill);
    m_path = std::move(saved);
}

void CGContext::strokeEllipseInRect(CGRect rect)
{
    CGPath saved = std::move(m_path);
    m_path = CGPath();
    addEllipseInRect(rect);
    drawPath(kCGPathStroke);
    m_path = std::move(saved);
}

// Erases to transparent without going through paint, so the state's alpha, blend mode and mask
// play no part, while Cairo's clip still does. It therefore has to do the ownSurface, readExternal
// and writeBack steps itself.
void CGContext::clearRect(CGRect rect)
{
    if (m_state.degenerate || !isFinite(rect))
        return;
    ownSurface();
    readExternal();
    cairo_save(m_cr.get());
    cairo_new_path(m_cr.get());
    cairo_rectangle(m_cr.get(), rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
    cairo_set_operator(m_cr.get(), CAIRO_OPERATOR_CLEAR);
    cairo_fill(m_cr.get());
    cairo_restore(m_cr.get());
    writeBack();
}

// Narrows the clip by the current path and uses the path up. Clips only ever shrink; restoreGState
// is the way back to a wider one. An empty path clips everything away.
void CGContext::clip()
{
    ownSurface();
    // A clip made inside a saved state disappears with its restore, but one made at the base level
    // stays, so from then on makeImage has to copy.
    m_clippedAtBase = m_clippedAtBase || m_savedStates.empty();
    applyPath();
    cairo_set_fill_rule(m_cr.get(), CAIRO_FILL_RULE_WINDING);
    cairo_clip(m_cr.get());
    m_path = CGPath();
}

// Differs from clip() in how overlaps count: for two nested rectangles drawn in the same
// direction, this keeps only the ring between them, while clip() keeps the inside too.
void CGContext::eoClip()
{
    ownSurface();
    m_clippedAtBase = m_clippedAtBase || m_savedStates.empty();
    applyPath();
    cairo_set_fill_rule(m_cr.get(), CAIRO_FILL_RULE_EVEN_ODD);
    cairo_clip(m_cr.get());
    m_path = CGPath();
}

// Unlike clip(), this leaves m_path alone, as the rectangle goes directly into Cairo's path. A
// non-finite rectangle is ignored and does not narrow the clip.
void CGContext::clipToRect(CGRect rect)
{
    if (!isFinite(rect) || m_state.degenerate)
        return;
    ownSurface();
    m_clippedAtBase = m_clippedAtBase || m_savedStates.empty();
    cairo_new_path(m_cr.get());
    cairo_rectangle(m_cr.get(), rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
    cairo_clip(m_cr.get());
}

// Makes image pixels the unit, with row 0 at the rectangle's maximum y. For a rectangle at (10,
// 20) sized 100 by 50 and an image of 200 by 100, pixel (0, 0) lands on (10, 70) and (200, 100) on
// (110, 20). Callers must rule out an empty rectangle first, since a scale of 0 is an error to
// Cairo.
void CGContext::imageSpace(cairo_t* cr, CGRect rect, const CGImage& image)
{
    CGRect r = CGRectStandardize(rect);
    cairo_translate(cr, r.origin.x, r.origin.y + r.size.height);
    cairo_scale(cr, r.size.width / image.width(), -r.size.height / image.height());
}

// Renders the mask through the current matrix into a coverage surface as large as the context, so
// later CTM changes do not move it. Pixels outside the rectangle stay 0 and are clipped away. The
// result lives in m_state, not in Cairo's clip, so it neither marks m_clippedAtBase nor prevents
// lending.
void CGContext::clipToMask(CGRect rect, const CGImageRef& mask)
{
    if (!mask || m_state.degenerate || !isFinite(rect))
        return;
    CGRect r = CGRectStandardize(rect);
    CairoSurfacePtr coverage(cairo_image_surface_create(CAIRO_FORMAT_A8, m_width, m_height));
    // An empty rectangle skips the drawing and leaves coverage at 0 everywhere, so nothing drawn
    // later shows.
    if (r.size.width > 0 && r.size.height > 0) {
        CairoSurfacePtr source = maskSourceFor(*mask);
        CairoContextPtr owned(cairo_create(coverage.get()));
        cairo_t* cr = owned.get();
        cairo_matrix_t m;
        cairo_get_matrix(m_cr.get(), &m);
        cairo_set_matrix(cr, &m);
        imageSpace(cr, r, *mask);
        cairo_set_source_surface(cr, source.get(), 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), cairoFilter(m_state.interpolation));
        // Repeating the edge pixels keeps the filter from mixing transparency into the mask's
        // border.
        cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
        cairo_rectangle(cr, 0, 0, mask->width(), mask->height());
        cairo_fill(cr);
        // Intersects with the earlier mask by multiplying: coverage of 0.5 in both leaves 0.25.
        // Both surfaces are in device pixels, hence the identity matrix.
        if (m_state.mask) {
            cairo_identity_matrix(cr);
            cairo_set_operator(cr, CAIRO_OPERATOR_DEST_IN);
            cairo_set_source_surface(cr, m_state.mask->surface.get(), 0, 0);
            cairo_paint(cr);
        }
    }
    // A new object is made because saved states may still point to the old mask and need it
    // unchanged after a restore.
    m_state.mask = std::make_shared<Mask>(Mask { std::move(coverage) });
}

// Runs a drawing callback with the state's blend mode, alpha and mask. drawAppliesAlpha says that
// the callback multiplies the alpha in itself, which spares the temporary group when there is no
// mask. The callback must draw on the cairo_t it is given and may leave a path behind, as it is
// cleared afterwards.
void CGContext::paint(const std::function<void(cairo_t*)>& draw, bool drawAppliesAlpha)
{
    if (m_state.degenerate)
        return;
    ownSurface();
    readExternal();
    cairo_operator_t op = cairoOperator(m_state.blendMode);
    // Alpha still has to be applied here only if the callback does not do it and it would change
    // something.
    bool fade = !drawAppliesAlpha && m_state.alpha < 1;
    if (!m_state.mask && !fade) {
        cairo_set_operator(m_cr.get(), op);
        draw(m_cr.get());
        cairo_new_path(m_cr.get());
        writeBack();
        return;
    }
    // The group collects the drawing on a transparent layer, so that mask and alpha act once on
    // the finished result and overlapping parts do not fade separately.
    cairo_push_group(m_cr.get());
    // Inside the group shapes are just stacked. The blend mode belongs to the step that puts the
    // group onto the canvas.
    cairo_set_operator(m_cr.get(), CAIRO_OPERATOR_OVER);
    draw(m_cr.get());
    cairo_new_path(m_cr.get());
    cairo_pop_group_to_source(m_cr.get());
    // Masking takes no alpha value, so when both are needed the alpha is worked into the group
    // first.
    if (fade && m_state.mask) {
        cairo_push_group(m_cr.get());
        cairo_paint_with_alpha(m_cr.get(), m_state.alpha);
        cairo_pop_group_to_source(m_cr.get());
    }
    cairo_set_operator(m_cr.get(), op);
    if (m_state.mask) {
        // The mask is in device pixels and needs the identity matrix. The group set as source
        // keeps its place, because Cairo fixes a source to the matrix in force when it was set.
        cairo_save(m_cr.get());
        cairo_identity_matrix(m_cr.get());
        cairo_mask_surface(m_cr.get(), m_state.mask->surface.get(), 0, 0);
        cairo_restore(m_cr.get());
    } else {
        // Without a mask, this point is reached only when fade is true, so the alpha has not been
        // applied yet.
        cairo_paint_with_alpha(m_cr.get(), m_state.alpha);
    }
    writeBack();
}

// A rectangle with negative sizes is normalised, so it draws the image in the same place without
// mirroring it. An empty one draws nothing, which also keeps a scale of 0 out of imageSpace.
void CGContext::drawImage(CGRect rect, const CGImageRef& image)
{
    CGRect r = CGRectStandardize(rect);
    if (!image || !isFinite(r) || r.size.width <= 0 || r.size.height <= 0)
        return;
    paint([&](cairo_t* cr) {
        cairo_save(cr);
        imageSpace(cr, r, *image);
        // The clip is needed because the padded source below has no edge: painting it would smear
        // the border pixels across the canvas. Padding in turn keeps the filter from fading the
        // image's edges.
        cairo_rectangle(cr, 0, 0, image->width(), image->height());
        cairo_clip(cr);
        cairo_set_source_surface(cr, image->surface(), 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), cairoFilter(m_state.interpolation));
        cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
        cairo_paint_with_alpha(cr, m_state.alpha);
        cairo_restore(cr);
    }, true);
}

namespace {

void addStops(cairo_pattern_t* pattern, const CGGradient& gradient)
{
    for (const auto& stop : gradient.stops())
        cairo_pattern_add_color_stop_rgba(pattern, stop.location, stop.color.red, stop.color.green, stop.color.blue, stop.color.alpha);
}

}

// Paints the gradient over the clip area, limited to a band across its axis. Equal end points are
// refused, as they give no direction and would divide by a length of 0.
void CGContext::drawLinearGradient(const CGGradientRef& gradient, CGPoint start, CGPoint end, CGGradientDrawingOptions options)
{
    if (!gradient || (start.x == end.x && start.y == end.y))
        return;
    bool before = options & kCGGradientDrawsBeforeStartLocation, after = options & kCGGradientDrawsAfterEndLocation;
    paint([&](cairo_t* cr) {
        cairo_save(cr);
        double x1, y1, x2, y2;
        cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
        // Beyond an end the gradient only paints when asked to: clip to the band between the
        // perpendiculars through the ends that are not extended.
        CGFloat dx = end.x - start.x, dy = end.y - start.y, length = std::hypot(dx, dy);
        CGFloat ux = dx / length, uy = dy / length;
        // At least as far as the farthest visible point lies from the start. For a clip from (0,
        // 0) to (300, 400), a start at (0, 0) and a length of 100, this is 500 + 0 + 100 = 600.
        CGFloat reach = std::hypot(x2 - x1, y2 - y1) + std::hypot(start.x - x1, start.y - y1) + length;
        // Distances along the axis where the band begins and ends. With the values above, 0 to 100
        // when neither end is extended and -600 to 700 when both are.
        CGFloat from = before ? -reach : 0, to = after ? length + reach : length;
        cairo_new_path(cr);
        // (ux, uy) runs along the axis and (-uy, ux) across it. For an axis from (0, 0) to (100,
        // 0) with no extension, the corners are (0, 600), (100, 600), (100, -600) and (0, -600).
        cairo_move_to(cr, start.x + ux * from - uy * reach, start.y + uy * from + ux * reach);
        cairo_line_to(cr, start.x + ux * to - uy * reach, start.y + uy * to + ux * reach);
        cairo_line_to(cr, start.x + ux * to + uy * reach, start.y + uy * to - ux * reach);
        cairo_line_to(cr, start.x + ux * from + uy * reach, start.y + uy * from - ux * reach);
        cairo_close_path(cr);
        cairo_clip(cr);
        CairoPatternPtr pattern(cairo_pattern_create_linear(start.x, start.y, end.x, end.y));
        addStops(pattern.get(), *gradient);
        // Padding continues the end colours outward, and the clip decides on which side that
        // shows.
        cairo_pattern_set_extend(pattern.get(), CAIRO_EXTEND_PAD);
        cairo_set_source(cr, pattern.get());
        cairo_paint_with_alpha(cr, m_state.alpha);
        cairo_restore(cr);
    }, true);
}

// Negative or NaN radii draw nothing, and neither do two radii of 0.
void CGContext::drawRadialGradient(const CGGradientRef& gradient, CGPoint startCenter, CGFloat startRadius, CGPoint endCenter,
    CGFloat endRadius, CGGradientDrawingOptions options)
{
    if (!gradient || !(startRadius >= 0) || !(endRadius >= 0) || (startRadius == 0 && endRadius == 0))
        return;
    bool before = options & kCGGradientDrawsBeforeStartLocation, after = options & kCGGradientDrawsAfterEndLocation;
    paint([&](cairo_t* cr) {
        cairo_save(cr);
        CairoPatternPtr pattern(cairo_pattern_create_radial(startCenter.x, startCenter.y, startRadius, endCenter.x, endCenter.y, endRadius));
        addStops(pattern.get(), *gradient);
        // Padding extends the gradient at both ends at once. When only one is wanted, the clip
        // below cuts off the other; when none is, Cairo paints nothing beyond the circles.
        cairo_pattern_set_extend(pattern.get(), before || after ? CAIRO_EXTEND_PAD : CAIRO_EXTEND_NONE);
        cairo_new_path(cr);
        if (!before && after) {
            // Everything except the start circle's inside.
            double x1, y1, x2, y2;
            cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
            cairo_rectangle(cr, x1, y1, x2 - x1, y2 - y1);
            // Without this, Cairo would join the rectangle to the start of the arc with a line.
            cairo_new_sub_path(cr);
            cairo_arc(cr, startCenter.x, startCenter.y, startRadius, 0, 2 * M_PI);
            // Inside the circle a point is enclosed twice, an even count, so it is left out;
            // elsewhere in the rectangle it is enclosed once and kept. The restore below undoes
            // both the rule and the clip.
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
            cairo_clip(cr);
        } else if (before && !after) {
            cairo_arc(cr, endCenter.x, endCenter.y, endRadius, 0, 2 * M_PI);
            cairo_clip(cr);
        }
        cairo_set_source(cr, pattern.get());
        cairo_paint_with_alpha(cr, m_state.alpha);
        cairo_restore(cr);
    }, true);
}

// Returns a picture of the current content, at best without copying. The surface is lent to the
// image, and the next change through this context makes ownSurface move to a copy. If
// canLendSurface refuses, the pixels are copied now.
CGImageRef CGContext::makeImage()
{
    // The caller may have written into the bitmap's memory since the last drawing.
    if (m_external)
        readExternal();
    else
        cairo_surface_mark_dirty(m_surface.get());
    // ownSurface clears m_lentTo before drawing, so an image still found here is current and
    // repeated calls can share it.
    if (auto lent = m_lentTo.lock())
        return lent;
    if (!canLendSurface())
        return CGImage::createPooledCopyOfSurface(m_surface.get(), m_layout);
    cairo_surface_flush(m_surface.get());
    auto image = std::make_shared<const CGImage>(m_surface.get(), m_layout);
    // The context has to hold the image weakly: once the last user drops it, ownSurface sees that
    // it has expired and skips the copy.
    m_lentTo = image;
    return image;
}

CGContextRef CGBitmapContextCreate(void* data, std::size_t width, std::size_t height, std::size_t bitsPerComponent,
    std::size_t bytesPerRow, const CGColorSpaceRef& space, CGBitmapInfo bitmapInfo)
{
    return CGContext::createBitmap(data, width, height, bitsPerComponent, bytesPerRow, space, bitmapInfo);
}

// A null context gives nullptr or 0 here, and the drawing functions below do nothing for it.
CGImageRef CGBitmapContextCreateImage(const CGContextRef& context) { return context ? context->makeImage() : nullptr; }
void* CGBitmapContextGetData(const CGContextRef& context) { return context ? context->data() : nullptr; }
std::size_t CGBitmapContextGetWidth(const CGContextRef& context) { return context ? context->width() : 0; }
std::size_t CGBitmapContextGetHeight(const CGContextRef& context) { return context ? context->height() : 0; }
std::size_t CGBitmapContextGetBytesPerRow(const CGContextRef& context) { return context ? context->bytesPerRow() : 0; }

void CGContextSaveGState(const CGContextRef& c) { if (c) c->saveGState(); }
void CGContextRestoreGState(const CGContextRef& c) { if (c) c->restoreGState(); }
void CGContextTranslateCTM(const CGContextRef& c, CGFloat tx, CGFloat ty) { if (c) c->translateCTM(tx, ty); }
void CGContextScaleCTM(const CGContextRef& c, CGFloat sx, CGFloat sy) { if (c) c->scaleCTM(sx, sy); }
void CGContextRotateCTM(const CGContextRef& c, CGFloat angle) { if (c) c->rotateCTM(angle); }
void CGContextConcatCTM(const CGContextRef& c, const CGAffineTransform& transform) { if (c) c->concatCTM(transform); }
// With no context there is no matrix to report, so the identity stands in.
CGAffineTransform CGContextGetCTM(const CGContextRef& c) { return c ? c->CTM() : CGAffineTransformIdentity; }
void CGContextSetFillColorWithColor(const CGContextRef& c, const CGColorRef& color) { if (c) c->setFillColor(color); }
void CGContextSetStrokeColorWithColor(const CGContextRef& c, const CGColorRef& color) { if (c) c->setStrokeColor(color); }
void CGContextSetRGBFillColor(const CGContextRef& c, CGFloat r, CGFloat g, CGFloat b, CGFloat a) { if (c) c->setFillColor(CGColorRGBA { r, g, b, a }); }
void CGContextSetRGBStrokeColor(const CGContextRef& c, CGFloat r, CGFloat g, CGFloat b, CGFloat a) { if (c) c->setStrokeColor(CGColorRGBA { r, g, b, a }); }
// Grey is stored as equal red, green and blue: 0.5 becomes (0.5, 0.5, 0.5).
void CGContextSetGrayFillColor(const CGContextRef& c, CGFloat gray, CGFloat a) { if (c) c->setFillColor(CGColorRGBA { gray, gray, gray, a }); }
void CGContextSetLineWidth(const CGContextRef& c, CGFloat width) { if (c) c->setLineWidth(width); }
void CGContextSetLineCap(const CGContextRef& c, CGLineCap cap) { if (c) c->setLineCap(cap); }
void CGContextSetLineJoin(const CGContextRef& c, CGLineJoin join) { if (c) c->setLineJoin(join); }
void CGContextSetAlpha(const CGContextRef& c, CGFloat alpha) { if (c) c->setAlpha(alpha); }
void CGContextSetBlendMode(const CGContextRef& c, CGBlendMode mode) { if (c) c->setBlendMode(mode); }
void CGContextSetInterpolationQuality(const CGContextRef& c, CGInterpolationQuality quality) { if (c) c->setInterpolationQuality(quality); }
void CGContextSetShouldAntialias(const CGContextRef& c, bool antialias) { if (c) c->setShouldAntialias(antialias); }
void CGContextBeginPath(const CGContextRef& c) { if (c) c->beginPath(); }
void CGContextMoveToPoint(const CGContextRef& c, CGFloat x, CGFloat y) { if (c) c->moveToPoint(x, y); }
void CGContextAddLineToPoint(const CGContextRef& c, CGFloat x, CGFloat y) { if (c) c->addLineToPoint(x, y); }
void CGContextAddCurveToPoint(const CGContextRef& c, CGFloat cp1x, CGFloat cp1y, CGFloat cp2x, CGFloat cp2y, CGFloat x, CGFloat y) { if (c) c->addCurveToPoint(cp1x, cp1y, cp2x, cp2y, x, y); }
void CGContextAddQuadCurveToPoint(const CGContextRef& c, CGFloat cpx, CGFloat cpy, CGFloat x, CGFloat y) { if (c) c->addQuadCurveToPoint(cpx, cpy, x, y); }
// The int is a C-style flag, and any value other than 0 counts as clockwise.
void CGContextAddArc(const CGContextRef& c, CGFloat x, CGFloat y, CGFloat radius, CGFloat startAngle, CGFloat endAngle, int clockwise) { if (c) c->addArc(x, y, radius, startAngle, endAngle, clockwise != 0); }
void CGContextAddArcToPoint(const CGContextRef& c, CGFloat x1, CGFloat y1, CGFloat x2, CGFloat y2, CGFloat radius) { if (c) c->addArcToPoint(x1, y1, x2, y2, radius); }
void CGContextAddRect(const CGContextRef& c, CGRect rect) { if (c) c->addRect(rect); }
void CGContextAddEllipseInRect(const CGContextRef& c, CGRect rect) { if (c) c->addEllipseInRect(rect); }
// The path is tested as well because it is dereferenced here, whereas null images, colours and
// gradients are passed on and turned away by the methods.
void CGContextAddPath(const CGContextRef& c, const CGPathRef& path) { if (c && path) c->addPath(*path); }
void CGContextClosePath(const CGContextRef& c) { if (c) c->closePath(); }
void CGContextDrawPath(const CGContextRef& c, CGPathDrawingMode mode) { if (c) c->drawPath(mode); }
void CGContextFillPath(const CGContextRef& c) { if (c) c->fillPath(); }
void CGContextEOFillPath(const CGContextRef& c) { if (c) c->eoFillPath(); }
void CGContextStrokePath(const CGContextRef& c) { if (c) c->strokePath(); }
void CGContextFillRect(const CGContextRef& c, CGRect rect) { if (c) c->fillRect(rect); }
void CGContextStrokeRect(const CGContextRef& c, CGRect rect) { if (c) c->strokeRect(rect); }
void CGContextFillEllipseInRect(const CGContextRef& c, CGRect rect) { if (c) c->fillEllipseInRect(rect); }
void CGContextStrokeEllipseInRect(const CGContextRef& c, CGRect rect) { if (c) c->strokeEllipseInRect(rect); }
void CGContextClearRect(const CGContextRef& c, CGRect rect) { if (c) c->clearRect(rect); }
void CGContextClip(const CGContextRef& c) { if (c) c->clip(); }
void CGContextEOClip(const CGContextRef& c) { if (c) c->eoClip(); }
void CGContextClipToRect(const CGContextRef& c, CGRect rect) { if (c) c->clipToRect(rect); }
void CGContextClipToMask(const CGContextRef& c, CGRect rect, const CGImageRef& mask) { if (c) c->clipToMask(rect, mask); }
void CGContextDrawImage(const CGContextRef& c, CGRect rect, const CGImageRef& image) { if (c) c->drawImage(rect, image); }
void CGContextDrawLinearGradient(const CGContextRef& c, const CGGradientRef& gradient, CGPoint start, CGPoint end, CGGradientDrawingOptions options) { if (c) c->drawLinearGradient(gradient, start, end, options); }

void CGContextDrawRadialGradient(const CGContextRef& c, const CGGradientRef& gradient, CGPoint startCenter, CGFloat startRadius,
    CGPoint endCenter, CGFloat endRadius, CGGradientDrawingOptions options)
{
    if (c)
        c->drawRadialGradient(gradient, startCenter, startRadius, endCenter, endRadius, options);
}
