/*
 * Draws a layer tree, with the views behind it, into a Cairo-backed context. renderInContext
 * starts at a root, renderSublayer places each child, and both pass through renderBodyWithEffects,
 * which wraps renderBody in groups when opacity, a mask or a shadow calls for it. renderBody
 * recurses into the sublayers. Geometry and colours come from a layer's presented state while it
 * animates, but sublayers and the delegate view come from the model layer. The snapshot functions
 * at the end run the same path into an image context.
 */
#include "uikit/ViewRenderer.h"

#include "graphics/CairoPtr.h"
#include "graphics/UIBezierPath.h"
#include "graphics/UIColor.h"
#include "graphics/UIGraphics.h"
#include "graphics/UIImage.h"
#include "graphics/vImage.h"
#include "uikit/CAGradientLayer.h"
#include "uikit/CAShapeLayer.h"
#include "uikit/UIBlurEffect.h"
#include "uikit/UIImageView.h"
#include "uikit/UIScreen.h"
#include "uikit/UIView.h"
#include "uikit/UIVisualEffectView.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>

namespace {

// Opacity below which a layer is not drawn at all.
constexpr CGFloat kInvisible = 0.001;

// Null means nothing is animating and the layer itself should be drawn. Callers keep the returned
// pointer in a local, because they go on using a reference into it.
std::shared_ptr<CALayer> presentedState(const CALayer& layer)
{
    return layer.hasAnimations() ? layer.presentationLayer() : nullptr;
}

::CGPath roundedRect(CGRect rect, CGFloat radius)
{
    if (radius <= 0) {
        ::CGPath path;
        path.addRect(rect);
        return path;
    }
    return UIBezierPath::bezierPathWithRoundedRect(rect, radius)->path();
}

// Where an image of the size goes in the bounds for a content mode.
CGRect placeImage(CGSize image, CGRect bounds, UIViewContentMode mode)
{
    CGFloat w = image.width, h = image.height;
    // An image without area has no aspect ratio, and the scales below would divide by zero.
    if (w <= 0 || h <= 0)
        return CGRectZero;
    // Right and bottom are origins that put the image's far edge on the bounds' far edge: a 30
    // wide image in bounds 100 wide starts at 70. They go negative when the image is larger.
    CGFloat left = bounds.origin.x, top = bounds.origin.y, right = bounds.origin.x + bounds.size.width - w, bottom = bounds.origin.y + bounds.size.height - h;
    CGFloat midX = bounds.origin.x + (bounds.size.width - w) / 2, midY = bounds.origin.y + (bounds.size.height - h) / 2;
    switch (mode) {
    case UIViewContentMode::ScaleAspectFit:
    // A 100 by 50 image in 200 by 200 bounds has scales 2 and 4. Fit takes 2 and gives 200 by 100,
    // placed 50 down; fill takes 4 and gives 400 by 200, starting at -100. The overflow is not
    // clipped here.
    case UIViewContentMode::ScaleAspectFill: {
        CGFloat sx = bounds.size.width / w, sy = bounds.size.height / h;
        CGFloat s = mode == UIViewContentMode::ScaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
        return CGRectMake(bounds.origin.x + (bounds.size.width - w * s) / 2, bounds.origin.y + (bounds.size.height - h * s) / 2, w * s, h * s);
    }
    case UIViewContentMode::Center: return CGRectMake(midX, midY, w, h);
    case UIViewContentMode::Top: return CGRectMake(midX, top, w, h);
    case UIViewContentMode::Bottom: return CGRectMake(midX, bottom, w, h);
    case UIViewContentMode::Left: return CGRectMake(left, midY, w, h);
    case UIViewContentMode::Right: return CGRectMake(right, midY, w, h);
    case UIViewContentMode::TopLeft: return CGRectMake(left, top, w, h);
    case UIViewContentMode::TopRight: return CGRectMake(right, top, w, h);
    case UIViewContentMode::BottomLeft: return CGRectMake(left, bottom, w, h);
    case UIViewContentMode::BottomRight: return CGRectMake(right, bottom, w, h);
    default: return bounds;
    }
}

UIViewContentMode contentModeForGravity(const std::string& gravity)
{
    if (gravity == kCAGravityResizeAspect)
        return UIViewContentMode::ScaleAspectFit;
    if (gravity == kCAGravityResizeAspectFill)
        return UIViewContentMode::ScaleAspectFill;
    if (gravity == kCAGravityCenter)
        return UIViewContentMode::Center;
    // Every other gravity stretches the contents over the bounds.
    return UIViewContentMode::ScaleToFill;
}

void drawGradient(const CAGradientLayer& gradient, CGRect bounds, CGContext& context)
{
    const auto& colors = gradient.colors();
    if (colors.empty() || bounds.isEmpty())
        return;
    std::vector<CGFloat> locations(gradient.locations().begin(), gradient.locations().end());
    // Locations are used only when there is one for each colour; otherwise no stops are passed.
    // The span points into the local vector, which has to outlive the call below.
    std::optional<std::span<const CGFloat>> stops;
    if (locations.size() == colors.size())
        stops = std::span<const CGFloat>(locations);
    auto cgGradient = CGGradientCreateWithColors(CGColorSpaceCreateDeviceRGB(), colors, stops);
    if (!cgGradient)
        return;
    // Start and end points are fractions of the bounds, so 0.5 in bounds 200 wide is 100 from the
    // left edge.
    auto at = [&](CGPoint unit) { return CGPointMake(bounds.origin.x + unit.x * bounds.size.width, bounds.origin.y + unit.y * bounds.size.height); };
    CGPoint start = at(gradient.startPoint()), end = at(gradient.endPoint());
    // Extending both ways fills the areas before the start and past the end, which a gradient
    // shorter than the bounds would leave bare.
    const CGGradientDrawingOptions both = kCGGradientDrawsBeforeStartLocation | kCGGradientDrawsAfterEndLocation;
    context.saveGState();
    context.clipToRect(bounds);
    if (gradient.type() == kCAGradientLayerRadial) {
        // An ellipse about the start point whose radii reach the end point on each axis.
        CGFloat rx = std::abs(end.x - start.x), ry = std::abs(end.y - start.y);
        // A zero radius on either axis would make the scaled matrix singular, so nothing is drawn
        // then.
        if (rx > 0 && ry > 0) {
            context.translateCTM(start.x, start.y);
            // The gradient is drawn as a unit circle and stretched: in 200 by 100 bounds, from the
            // centre to the far corner, the radii are 100 and 50.
            context.scaleCTM(rx, ry);
            context.drawRadialGradient(cgGradient, CGPointZero, 0, CGPointZero, 1, kCGGradientDrawsAfterEndLocation);
        }
    } else {
        context.drawLinearGradient(cgGradient, start, end, both);
    }
    context.restoreGState();
}

CGFloat deviceScale(cairo_t* cr)
{
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    // The square root of the matrix determinant is the mean scale, whatever the rotation or
    // mirroring: scales of 2 and 8 give 4.
    return std::sqrt(std::abs(m.xx * m.yy - m.xy * m.yx));
}

// Box side for three passes that come close to a Gaussian of the deviation.
int boxForDeviation(CGFloat sigma)
{
    // A deviation of 10 gives 19.3, so 19; a deviation of 4 gives 8.02, so 8, raised to 9. The
    // side must be odd for the box to have a centre pixel. A deviation of 0 ends at 1, which
    // boxBlur takes as no blur.
    int box = static_cast<int>(std::floor(sigma * 3 * std::sqrt(2 * std::numbers::pi) / 4 + 0.5));
    return box % 2 == 0 ? box + 1 : box;
}

// The smallest rectangle of an image surface's pixels that holds all it draws, in pixels;
// nothing when it is all clear.
std::optional<cairo_rectangle_int_t> inkedPixels(cairo_surface_t* surface)
{
    int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
    // The scan below reads 32-bit pixels, so for another format the whole surface is reported
    // instead.
    if (cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32)
        return cairo_rectangle_int_t { 0, 0, width, height };
    // Pending drawing must reach memory before the pixels are read directly.
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    // Starting values that the first inked row replaces; a top still at -1 after the loop means no
    // ink was found.
    int left = width, right = -1, top = -1, bottom = -1;
    for (int y = 0; y < height; ++y) {
        // Premultiplied: a clear pixel is all zero.
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + std::ptrdiff_t(y) * stride);
        int first = 0;
        while (first < width && !row[first])
            ++first;
        if (first == width)
            continue;
        int last = width - 1;
        // Needs no lower limit: this row holds at least the inked pixel at first, where the scan
        // stops.
        while (!row[last])
            --last;
        left = std::min(left, first), right = std::max(right, last);
        if (top < 0)
            top = y;
        bottom = y;
    }
    if (top < 0)
        return std::nullopt;
    return cairo_rectangle_int_t { left, top, right - left + 1, bottom - top + 1 };
}

void boxBlur(cairo_surface_t* surface, int box)
{
    // A box of one pixel would leave the image as it is.
    if (box <= 1)
        return;
    cairo_surface_flush(surface);
    vImage_Buffer buffer { cairo_image_surface_get_data(surface), std::size_t(cairo_image_surface_get_height(surface)),
        std::size_t(cairo_image_surface_get_width(surface)), std::size_t(cairo_image_surface_get_stride(surface)) };
    // The buffer is both source and destination, so each pass blurs the result of the one before.
    for (int pass = 0; pass < 3; ++pass)
        vImageBoxConvolve_ARGB8888(&buffer, &buffer, nullptr, 0, 0, box, box, nullptr, kvImageEdgeExtend);
    // Tells Cairo that the pixels changed behind its back, so that it does not use stale copies.
    cairo_surface_mark_dirty(surface);
}

}

void ViewRenderer::renderInContext(CALayer& layer, const CGContextRef& context)
{
    if (!context)
        return;
    auto presented = presentedState(layer);
    // The root's hidden flag is not tested and its position and transform are not applied; only
    // renderSublayer does that. A hidden view can therefore still be drawn as a root.
    if ((presented ? *presented : layer).opacity() < kInvisible)
        return;
    renderBodyWithEffects(layer, presented ? *presented : layer, context);
}

void ViewRenderer::renderSublayer(CALayer& layer, const CGContextRef& context)
{
    auto presentedCopy = presentedState(layer);
    const CALayer& presented = presentedCopy ? *presentedCopy : layer;
    if (presented.isHidden() || presented.opacity() < kInvisible)
        return;
    context->saveGState();
    // Superlayer space to this layer's bounds space: to the position, through the transform,
    // back by the anchor point's place in the bounds.
    const CGRect& bounds = presented.bounds();
    // With bounds of 100 by 50, anchor 0.5 and 0.5, position (200, 100) and no transform, the
    // bounds' corner lands at (150, 75). The transform sits between the two moves, so it turns and
    // scales about the anchor point.
    CGPoint anchor = presented.anchorPoint();
    context->translateCTM(presented.position().x, presented.position().y);
    context->concatCTM(CATransform3DGetAffineTransform(presented.transform()));
    context->translateCTM(-(bounds.origin.x + anchor.x * bounds.size.width), -(bounds.origin.y + anchor.y * bounds.size.height));
    renderBodyWithEffects(layer, presented, context);
    context->restoreGState();
}

namespace {
CGFloat cornerRadiusWithin(const CALayer& layer)
{
    // At most half the shorter side, where the ends become half circles: a radius of 30 on a 100
    // by 40 layer is cut to 20.
    const CGRect& bounds = layer.bounds();
    return std::min(layer.cornerRadius(), std::min(bounds.size.width, bounds.size.height) / 2);
}
} // namespace

// Draws the layer into a group first, then treats the result as one picture: mask it, put its
// shadow beneath it, fade both together. The order matters, since the shadow is cast by the masked
// shape.
void ViewRenderer::renderBodyWithEffects(CALayer& model, const CALayer& presented, const CGContextRef& context)
{
    cairo_t* cr = context->cairo();
    bool fades = presented.opacity() < 1;
    bool masked = presented.mask() != nullptr;
    bool shadowed = presented.shadowOpacity() > 0 && presented.shadowColor() && presented.shadowColor()->alpha() > 0;
    // Groups cost an extra surface each, so a plain layer is drawn straight into the context.
    if (!fades && !masked && !shadowed) {
        renderBody(model, presented, context);
        return;
    }
    // A layer that masks to its bounds casts its shadow from all it draws, and the shadow is
    // clipped with it: only the part that falls inside shows (an inner shadow).
    const bool clipsShadow = shadowed && presented.masksToBounds();
    cairo_push_group(cr);
    // With a clipped shadow the body is left unclipped here, so that parts outside the bounds
    // still cast a shadow inward; the clip follows further down.
    renderBody(model, presented, context, !clipsShadow);
    CairoPatternPtr content(cairo_pop_group(cr));
    if (masked) {
        // The mask layer lives in this layer's bounds space; its alpha is what shows.
        cairo_push_group(cr);
        renderSublayer(*presented.mask(), context);
        CairoPatternPtr mask(cairo_pop_group(cr));
        cairo_push_group(cr);
        cairo_set_source(cr, content.get());
        cairo_mask(cr, mask.get());
        // The masked picture replaces the plain one, so the shadow and the final paint both use
        // it.
        content.reset(cairo_pop_group(cr));
    }
    // A second group gathers shadow and content, so that at opacity 0.5 the shadow does not show
    // through the content it lies under.
    if (fades)
        cairo_push_group(cr);
    if (clipsShadow) {
        context->saveGState();
        context->beginPath();
        context->addPath(roundedRect(presented.bounds(), cornerRadiusWithin(presented)));
        context->clip();
    }
    if (shadowed)
        drawShadow(presented, content.get(), context);
    cairo_set_source(cr, content.get());
    cairo_paint(cr);
    content.reset();
    // The clip was set inside the fading group and has to be undone before that group is popped,
    // since Cairo's groups save and restore state too.
    if (clipsShadow)
        context->restoreGState();
    if (fades) {
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, presented.opacity());
    }
}

// Paints from back to front: background, own contents, sublayers, border. Only the contents and
// sublayers are subject to the bounds clip; background and border follow the rounded shape by
// themselves.
void ViewRenderer::renderBody(CALayer& model, const CALayer& presented, const CGContextRef& context, bool clipToBounds)
{
    CGRect bounds = presented.bounds();
    CGFloat radius = cornerRadiusWithin(presented);
    if (const auto& background = presented.backgroundColor(); background && background->alpha() > 0) {
        context->saveGState();
        context->setFillColor(background);
        context->beginPath();
        context->addPath(roundedRect(bounds, radius));
        context->fillPath();
        context->restoreGState();
    }

    context->saveGState();
    if (presented.masksToBounds() && clipToBounds) {
        context->beginPath();
        context->addPath(roundedRect(bounds, radius));
        context->clip();
    }
    drawContents(model, presented, context);
    // Sublayers in z order; equal z keeps the tree's order.
    std::vector<CALayer*> sublayers;
    // Taken from the model layer, because renderSublayer looks up the presented state of each
    // child itself.
    for (const auto& sublayer : model.sublayers())
        sublayers.push_back(sublayer.get());
    // The sort works on a list of its own and leaves the tree's order untouched.
    std::stable_sort(sublayers.begin(), sublayers.end(), [](CALayer* a, CALayer* b) { return a->zPosition() < b->zPosition(); });
    for (CALayer* sublayer : sublayers)
        renderSublayer(*sublayer, context);
    context->restoreGState();

    // The border lies inside the bounds, above the sublayers.
    CGFloat width = presented.borderWidth();
    // The ring is what lies between two shapes under the even-odd rule. On a 100 by 60 layer with
    // radius 15, a width of 10 gives an inner shape of 80 by 40 with radius 5. At a width of 30 no
    // inner shape is left and the whole layer is filled.
    if (width > 0 && presented.borderColor() && presented.borderColor()->alpha() > 0) {
        context->saveGState();
        context->setFillColor(presented.borderColor());
        context->beginPath();
        context->addPath(roundedRect(bounds, radius));
        CGRect inner = CGRectInset(bounds, width, width);
        if (inner.size.width > 0 && inner.size.height > 0)
            context->addPath(roundedRect(inner, std::max<CGFloat>(radius - width, 0)));
        context->eoFillPath();
        context->restoreGState();
    }
}

// Stacks everything a layer draws for itself: gradient, blurred backdrop, shape, image or
// contents, and last the view's own drawRect, which ends up on top but below the sublayers.
void ViewRenderer::drawContents(CALayer& model, const CALayer& presented, const CGContextRef& context)
{
    CGRect bounds = presented.bounds();
    if (auto* gradient = dynamic_cast<const CAGradientLayer*>(&presented))
        drawGradient(*gradient, bounds, *context);

    // Null when the delegate is missing or is not a view; the casts below then give null too and
    // their steps are skipped.
    auto* view = dynamic_cast<UIView*>(model.delegate());
    // Has to come before the view's own content, as it blurs what is already on the surface at
    // this point.
    if (auto* effectView = dynamic_cast<UIVisualEffectView*>(view)) {
        if (auto blur = std::dynamic_pointer_cast<UIBlurEffect>(effectView->effect()))
            blurBackdrop(backdropForBlurStyle(static_cast<long>(blur->style())), bounds, context);
    }
    if (auto* shape = dynamic_cast<const CAShapeLayer*>(&presented))
        drawShape(*shape, *context);
    if (auto* imageView = dynamic_cast<UIImageView*>(view)) {
        // Image views draw their image themselves, so that caps and template tints show.
        if (auto image = imageView->displayedImage()) {
            // Stays empty unless the image is a template; only then does the view's tint colour
            // replace the image's own colours.
            std::optional<CGColorRGBA> tint;
            if (image->renderingMode() == UIImageRenderingMode::AlwaysTemplate)
                tint = imageView->tintColor()->rgba();
            image->drawInContext(*context, placeImage(image->size(), bounds, imageView->contentMode()), tint);
        }
    } else if (const auto& contents = presented.contents()) {
        // A scale that is missing or negative would give the image no usable size in points, so 1
        // stands in.
        CGFloat scale = presented.contentsScale() > 0 ? presented.contentsScale() : 1;
        UIImage image(contents, scale);
        image.drawInContext(*context, placeImage(image.size(), bounds, contentModeForGravity(presented.contentsGravity())));
    }

    if (view) {
        context->saveGState();
        context->clipToRect(bounds);
        // Makes this the current context, so that drawing code that asks for the current one lands
        // here too. The pop must follow each push.
        UIGraphicsPushContext(context);
        view->drawRect(*context, bounds);
        UIGraphicsPopContext();
        context->restoreGState();
    }
}

// Builds the shadow from the finished picture of the layer, in device pixels: find the inked part,
// copy it with room to spread, blur it, then use its alpha as a stencil for the shadow colour.
void ViewRenderer::drawShadow(const CALayer& presented, cairo_pattern_t* content, const CGContextRef& context)
{
    cairo_t* cr = context->cairo();
    cairo_surface_t* source = nullptr;
    // The pixels have to be readable, so a group that is not an image surface gets no shadow. The
    // pattern still owns the surface returned here.
    if (cairo_pattern_get_surface(content, &source) != CAIRO_STATUS_SUCCESS || cairo_surface_get_type(source) != CAIRO_SURFACE_TYPE_IMAGE)
        return;
    double offsetX = 0, offsetY = 0;
    cairo_surface_get_device_offset(source, &offsetX, &offsetY);
    // The group is as large as the clip, often the whole screen; only the part the layer drew
    // is blurred.
    auto inked = inkedPixels(source);
    if (!inked)
        return;

    // The shadow is the content's alpha, blurred: three box passes come close to a Gaussian.
    int box = boxForDeviation(presented.shadowRadius() * deviceScale(cr) / 2);
    // Each pass spreads ink by half a box, so a box of 19 needs 3 times 9, plus 1, which is 28.
    // The spare pixel keeps the rim clear, and the edge extension then repeats nothing but clear
    // pixels.
    int pad = 3 * (box / 2) + 1;
    CairoSurfacePtr shadow(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, inked->width + 2 * pad, inked->height + 2 * pad));
    {
        CairoContextPtr copy(cairo_create(shadow.get()));
        // Adding the device offset cancels the source's own, so plain pixel positions apply: with
        // ink starting at pixel 40 and a pad of 28, pixel 40 lands on 28.
        cairo_set_source_surface(copy.get(), source, pad - inked->x + offsetX, pad - inked->y + offsetY);
        cairo_paint(copy.get());
    }
    boxBlur(shadow.get(), box);

    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    double dx = presented.shadowOffset().width, dy = presented.shadowOffset().height;
    // The offset is turned and scaled with the layer, but as a distance it ignores the
    // translation.
    cairo_matrix_transform_distance(&m, &dx, &dy);
    CGColorRGBA color = presented.shadowColor()->rgba();
    cairo_save(cr);
    // The blurred pixels are already at device size and position, so the layer's matrix must not
    // be applied again.
    cairo_identity_matrix(cr);
    // The shadow's opacity is capped at 1 and multiplied with the alpha of its colour.
    cairo_set_source_rgba(cr, color.red, color.green, color.blue, color.alpha * std::min<CGFloat>(presented.shadowOpacity(), 1));
    // The group surface's pixel (0, 0) sits at minus its device offset.
    cairo_mask_surface(cr, shadow.get(), -offsetX + inked->x - pad + dx, -offsetY + inked->y - pad + dy);
    cairo_restore(cr);
}

void ViewRenderer::blurBackdrop(const ViewRenderer::Backdrop& backdrop, CGRect bounds, const CGContextRef& context)
{
    cairo_t* cr = context->cairo();
    // The surface of the innermost open group, which is where this layer's drawing currently goes.
    cairo_surface_t* target = cairo_get_group_target(cr);
    if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE || bounds.isEmpty())
        return;
    // The device pixels under the bounds: what has been drawn behind this view.
    double x1 = bounds.minX(), y1 = bounds.minY(), x2 = bounds.maxX(), y2 = bounds.maxY();
    // All four corners are converted, since under a rotation any of them can be the outermost one;
    // the box around them covers the whole view.
    double xs[4] = { x1, x2, x2, x1 }, ys[4] = { y1, y1, y2, y2 };
    double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
    for (int i = 0; i < 4; ++i) {
        cairo_user_to_device(cr, &xs[i], &ys[i]);
        left = std::min(left, xs[i]), right = std::max(right, xs[i]), top = std::min(top, ys[i]), bottom = std::max(bottom, ys[i]);
    }
    double offsetX = 0, offsetY = 0;
    cairo_surface_get_device_offset(target, &offsetX, &offsetY);
    int targetWidth = cairo_image_surface_get_width(target), targetHeight = cairo_image_surface_get_height(target);
    // Rounded outward to whole pixels and cut to the surface: with no offset, a span from 10.4 to
    // 50.2 starts at 10 and is 41 wide. A view wholly off the surface comes out at zero or less
    // and is skipped.
    int px = std::max(0, static_cast<int>(std::floor(left + offsetX))), py = std::max(0, static_cast<int>(std::floor(top + offsetY)));
    int pw = std::min(targetWidth, static_cast<int>(std::ceil(right + offsetX))) - px;
    int ph = std::min(targetHeight, static_cast<int>(std::ceil(bottom + offsetY))) - py;
    if (pw <= 0 || ph <= 0)
        return;
    // The blur works on a copy, leaving the pixels around the view in the target untouched.
    CairoSurfacePtr backdropPixels(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pw, ph));
    {
        CairoContextPtr copy(cairo_create(backdropPixels.get()));
        cairo_set_source_surface(copy.get(), target, -px, -py);
        cairo_set_operator(copy.get(), CAIRO_OPERATOR_SOURCE);
        cairo_paint(copy.get());
    }
    boxBlur(backdropPixels.get(), boxForDeviation(backdrop.radius * deviceScale(cr) / 2));

    context->saveGState();
    // The copied box can be larger than a rotated view, so the clip is set while the layer's
    // matrix still applies.
    context->clipToRect(bounds);
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, backdropPixels.get(), px - offsetX, py - offsetY);
    // Replaces the sharp pixels; blending would let them show through wherever the blurred ones
    // are not opaque.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_restore(cr);
    // Laid over the blurred pixels with the layer's matrix back in force.
    context->setFillColor(backdrop.tint);
    context->fillRect(bounds);
    context->restoreGState();
}

namespace {

// The part of a (flattened) path between two fractions of its length, for stroking.
void appendPathPart(cairo_t* cr, const ::CGPath& path, CGFloat startFraction, CGFloat endFraction)
{
    cairo_new_path(cr);
    path.appendTo(cr);
    // Flattening turns curves into short lines, so that length can be measured and cut along
    // straight pieces.
    CairoPathPtr owned(cairo_copy_path_flat(cr));
    const cairo_path_t* flat = owned.get();
    cairo_new_path(cr);
    struct Segment {
        double x1, y1, x2, y2, length;
        // True for the first line after a move, where the pen must jump instead of drawing on.
        bool startsSubpath;
    };
    std::vector<Segment> segments;
    double total = 0, x = 0, y = 0, subpathX = 0, subpathY = 0;
    bool fresh = true;
    // An element's length counts its header as well as its points, so the first point is at i + 1
    // and the next element follows directly.
    for (int i = 0; i < flat->num_data; i += flat->data[i].header.length) {
        const cairo_path_data_t& data = flat->data[i];
        if (data.header.type == CAIRO_PATH_MOVE_TO) {
            x = subpathX = flat->data[i + 1].point.x, y = subpathY = flat->data[i + 1].point.y;
            fresh = true;
            continue;
        }
        // A close element carries no point of its own; it leads back to where the subpath began.
        double toX = data.header.type == CAIRO_PATH_CLOSE_PATH ? subpathX : flat->data[i + 1].point.x;
        double toY = data.header.type == CAIRO_PATH_CLOSE_PATH ? subpathY : flat->data[i + 1].point.y;
        double length = std::hypot(toX - x, toY - y);
        segments.push_back({ x, y, toX, toY, length, fresh });
        total += length;
        fresh = false;
        x = toX, y = toY;
    }
    // On a path 200 long, fractions 0.25 and 0.75 keep the stretch from 50 to 150. With lines of
    // 80 and 120, the first is drawn from 50 to 80 and the second from 80 to 150.
    double from = std::clamp<CGFloat>(startFraction, 0, 1) * total, to = std::clamp<CGFloat>(endFraction, 0, 1) * total;
    double walked = 0;
    bool drawing = false;
    for (const Segment& segment : segments) {
        double segmentStart = walked, segmentEnd = walked + segment.length;
        walked = segmentEnd;
        if (segmentEnd < from || segmentStart > to || segment.length == 0) {
            // Zero-length lines must not reach the division below. Inside the range they leave the
            // stroke connected, unless they start a subpath; then the next line moves first.
            drawing = drawing && !segment.startsSubpath && segmentStart <= to;
            continue;
        }
        auto at = [&](double distance, double& px, double& py) {
            double t = std::clamp((distance - segmentStart) / segment.length, 0.0, 1.0);
            px = segment.x1 + (segment.x2 - segment.x1) * t;
            py = segment.y1 + (segment.y2 - segment.y1) * t;
        };
        double ax, ay, bx, by;
        at(std::max(from, segmentStart), ax, ay);
        at(std::min(to, segmentEnd), bx, by);
        // Moves only at the start of the range or of a subpath; otherwise the line continues, so
        // Cairo joins the corner instead of capping both ends.
        if (!drawing || segment.startsSubpath)
            cairo_move_to(cr, ax, ay);
        cairo_line_to(cr, bx, by);
        drawing = true;
    }
}

}

// Fills the whole path, then strokes all or part of it. The stroke's start and end fractions have
// no effect on the fill.
void ViewRenderer::drawShape(const CAShapeLayer& shape, CGContext& context)
{
    const CGPathRef& path = shape.path();
    if (!path || path->isEmpty())
        return;
    if (const auto& fill = shape.fillColor(); fill && fill->alpha() > 0) {
        context.saveGState();
        context.setFillColor(fill);
        context.beginPath();
        context.addPath(*path);
        context.drawPath(shape.fillRule() == kCAFillRuleEvenOdd ? kCGPathEOFill : kCGPathFill);
        context.restoreGState();
    }
    const auto& stroke = shape.strokeColor();
    if (!stroke || stroke->alpha() <= 0 || shape.lineWidth() <= 0 || shape.strokeEnd() <= shape.strokeStart())
        return;
    context.saveGState();
    context.setLineWidth(shape.lineWidth());
    context.setLineCap(shape.lineCap() == kCALineCapRound ? kCGLineCapRound : shape.lineCap() == kCALineCapSquare ? kCGLineCapSquare : kCGLineCapButt);
    context.setLineJoin(shape.lineJoin() == kCALineJoinRound ? kCGLineJoinRound : shape.lineJoin() == kCALineJoinBevel ? kCGLineJoinBevel : kCGLineJoinMiter);
    context.setLineDash(shape.lineDashPhase(), shape.lineDashPattern());
    CGColorRGBA color = stroke->rgba();
    // A full stroke uses the path as it is, which keeps its curves and joins closed subpaths. A
    // partial one is rebuilt from open lines, whose ends take the line cap.
    bool whole = shape.strokeStart() <= 0 && shape.strokeEnd() >= 1;
    context.paint([&](cairo_t* cr) {
        if (whole) {
            cairo_new_path(cr);
            path->appendTo(cr);
        } else {
            appendPathPart(cr, *path, shape.strokeStart(), shape.strokeEnd());
        }
        // The colour goes to Cairo directly, so the context's own alpha has to be multiplied in
        // here.
        cairo_set_source_rgba(cr, color.red, color.green, color.blue, color.alpha * context.alpha());
        cairo_stroke(cr);
    }, true);
    context.restoreGState();
}

// The radius is in the layer's units and scaled to pixels by blurBackdrop. The tint is painted
// over the blur, so a higher alpha lets less of the backdrop through.
ViewRenderer::Backdrop ViewRenderer::backdropForBlurStyle(long style)
{
    switch (style) {
    case 1: return { 30, { 1, 1, 1, 0.3 } };
    case 2: return { 20, { 0.11, 0.11, 0.11, 0.73 } };
    // The system materials, thin to thick, are a grey that stays visible over a white screen.
    case 6: return { 20, { 0.85, 0.85, 0.85, 0.6 } };
    case 7: return { 20, { 0.85, 0.85, 0.85, 0.7 } };
    case 8: return { 20, { 0.85, 0.85, 0.85, 0.8 } };
    case 9: return { 20, { 0.85, 0.85, 0.85, 0.9 } };
    default: return { 20, { 0.97, 0.97, 0.97, 0.82 } };
    }
}

bool ViewRenderer::drawViewHierarchyInRect(UIView& view, CGRect rect, bool afterScreenUpdates)
{
    CGContextRef context = UIGraphicsGetCurrentContext();
    const CGRect& bounds = view.bounds();
    // Empty bounds are refused, as the scale below divides by their size.
    if (!context || bounds.size.width <= 0 || bounds.size.height <= 0)
        return false;
    if (afterScreenUpdates)
        view.layoutIfNeeded();
    context->saveGState();
    context->translateCTM(rect.origin.x, rect.origin.y);
    // Stretches the bounds to fill the rectangle, each axis by itself: 100 by 50 drawn into 200 by
    // 200 is scaled by 2 and 4.
    context->scaleCTM(rect.size.width / bounds.size.width, rect.size.height / bounds.size.height);
    // A scrolled view has bounds that do not start at zero; this brings their corner to the
    // rectangle's origin.
    context->translateCTM(-bounds.origin.x, -bounds.origin.y);
    renderInContext(*view.layer(), context);
    context->restoreGState();
    return true;
}

std::shared_ptr<UIImage> ViewRenderer::snapshotImage(UIView& view, bool afterScreenUpdates, CGFloat scale)
{
    CGSize size = view.bounds().size;
    if (size.width <= 0 || size.height <= 0)
        return nullptr;
    // The image is not opaque, so parts the view leaves bare stay clear. A scale of zero or less
    // means the main screen's. This call and the matching end call must stay paired, or the wrong
    // context would remain current.
    UIGraphicsBeginImageContextWithOptions(size, false, scale > 0 ? scale : UIScreen::mainScreen().scale());
    drawViewHierarchyInRect(view, CGRectMake(0, 0, size.width, size.height), afterScreenUpdates);
    auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return image;
}

std::shared_ptr<UIView> ViewRenderer::snapshotViewAfterScreenUpdates(UIView& view, bool afterScreenUpdates)
{
    CGSize size = view.bounds().size;
    // Starts at the origin whatever the source's position, and comes back without contents, not as
    // null, when the source has no area.
    auto snapshot = UIView::make(CGRectMake(0, 0, size.width, size.height));
    if (auto image = snapshotImage(view, afterScreenUpdates)) {
        snapshot->layer()->setContents(image->CGImage());
        // Without the image's scale, drawing would take the contents' pixels at the wrong size in
        // points.
        snapshot->layer()->setContentsScale(image->scale());
    }
    return snapshot;
}

bool ViewRenderer::writePNG(UIView& view, const std::string& path)
{
    auto image = snapshotImage(view);
    auto png = UIImagePNGRepresentation(image);
    // False when no PNG data was produced as well as when the write fails.
    return png && png->writeToFile(path);
}
