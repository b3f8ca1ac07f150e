#include "uikit/ViewRenderer.h"

#include "graphics/UIBezierPath.h"
#include "graphics/UIColor.h"
#include "graphics/UIGraphics.h"
#include "graphics/UIImage.h"
#include "graphics/vImage.h"
#include "uikit/CAGradientLayer.h"
#include "uikit/UIImageView.h"
#include "uikit/UIScreen.h"
#include "uikit/UIView.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Opacity below which a layer is not drawn at all.
constexpr CGFloat kInvisible = 0.001;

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
    if (w <= 0 || h <= 0)
        return CGRectZero;
    CGFloat left = bounds.origin.x, top = bounds.origin.y, right = bounds.origin.x + bounds.size.width - w, bottom = bounds.origin.y + bounds.size.height - h;
    CGFloat midX = bounds.origin.x + (bounds.size.width - w) / 2, midY = bounds.origin.y + (bounds.size.height - h) / 2;
    switch (mode) {
    case UIViewContentMode::ScaleAspectFit:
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
    return UIViewContentMode::ScaleToFill;
}

void drawGradient(const CAGradientLayer& gradient, CGRect bounds, CGContext& context)
{
    const auto& colors = gradient.colors();
    if (colors.empty() || bounds.isEmpty())
        return;
    std::vector<CGFloat> locations(gradient.locations().begin(), gradient.locations().end());
    std::optional<std::span<const CGFloat>> stops;
    if (locations.size() == colors.size())
        stops = std::span<const CGFloat>(locations);
    auto cgGradient = CGGradientCreateWithColors(CGColorSpaceCreateDeviceRGB(), colors, stops);
    if (!cgGradient)
        return;
    auto at = [&](CGPoint unit) { return CGPointMake(bounds.origin.x + unit.x * bounds.size.width, bounds.origin.y + unit.y * bounds.size.height); };
    CGPoint start = at(gradient.startPoint()), end = at(gradient.endPoint());
    const CGGradientDrawingOptions both = kCGGradientDrawsBeforeStartLocation | kCGGradientDrawsAfterEndLocation;
    context.saveGState();
    context.clipToRect(bounds);
    if (gradient.type() == kCAGradientLayerRadial) {
        // An ellipse about the start point whose radii reach the end point on each axis.
        CGFloat rx = std::abs(end.x - start.x), ry = std::abs(end.y - start.y);
        if (rx > 0 && ry > 0) {
            context.translateCTM(start.x, start.y);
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
    return std::sqrt(std::abs(m.xx * m.yy - m.xy * m.yx));
}

// Box side for three passes that come close to a Gaussian of the deviation.
int boxForDeviation(CGFloat sigma)
{
    int box = static_cast<int>(std::floor(sigma * 3 * std::sqrt(2 * std::numbers::pi) / 4 + 0.5));
    return box % 2 == 0 ? box + 1 : box;
}

void boxBlur(cairo_surface_t* surface, int box)
{
    if (box <= 1)
        return;
    cairo_surface_flush(surface);
    vImage_Buffer buffer { cairo_image_surface_get_data(surface), std::size_t(cairo_image_surface_get_height(surface)),
        std::size_t(cairo_image_surface_get_width(surface)), std::size_t(cairo_image_surface_get_stride(surface)) };
    for (int pass = 0; pass < 3; ++pass)
        vImageBoxConvolve_ARGB8888(&buffer, &buffer, nullptr, 0, 0, box, box, nullptr, kvImageEdgeExtend);
    cairo_surface_mark_dirty(surface);
}

}

void ViewRenderer::renderInContext(CALayer& layer, const CGContextRef& context)
{
    if (!context)
        return;
    auto presented = presentedState(layer);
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
    CGPoint anchor = presented.anchorPoint();
    context->translateCTM(presented.position().x, presented.position().y);
    context->concatCTM(CATransform3DGetAffineTransform(presented.transform()));
    context->translateCTM(-(bounds.origin.x + anchor.x * bounds.size.width), -(bounds.origin.y + anchor.y * bounds.size.height));
    renderBodyWithEffects(layer, presented, context);
    context->restoreGState();
}

void ViewRenderer::renderBodyWithEffects(CALayer& model, const CALayer& presented, const CGContextRef& context)
{
    cairo_t* cr = context->cairo();
    bool fades = presented.opacity() < 1;
    bool masked = presented.mask() != nullptr;
    bool shadowed = presented.shadowOpacity() > 0 && presented.shadowColor() && presented.shadowColor()->alpha() > 0;
    if (!fades && !masked && !shadowed) {
        renderBody(model, presented, context);
        return;
    }
    cairo_push_group(cr);
    renderBody(model, presented, context);
    cairo_pattern_t* content = cairo_pop_group(cr);
    if (masked) {
        // The mask layer lives in this layer's bounds space; its alpha is what shows.
        cairo_push_group(cr);
        renderSublayer(*presented.mask(), context);
        cairo_pattern_t* mask = cairo_pop_group(cr);
        cairo_push_group(cr);
        cairo_set_source(cr, content);
        cairo_mask(cr, mask);
        cairo_pattern_destroy(content);
        cairo_pattern_destroy(mask);
        content = cairo_pop_group(cr);
    }
    if (fades)
        cairo_push_group(cr);
    if (shadowed)
        drawShadow(presented, content, context);
    cairo_set_source(cr, content);
    cairo_paint(cr);
    cairo_pattern_destroy(content);
    if (fades) {
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, presented.opacity());
    }
}

void ViewRenderer::renderBody(CALayer& model, const CALayer& presented, const CGContextRef& context)
{
    CGRect bounds = presented.bounds();
    CGFloat radius = std::min(presented.cornerRadius(), std::min(bounds.size.width, bounds.size.height) / 2);
    if (const auto& background = presented.backgroundColor(); background && background->alpha() > 0) {
        context->saveGState();
        context->setFillColor(background);
        context->beginPath();
        context->addPath(roundedRect(bounds, radius));
        context->fillPath();
        context->restoreGState();
    }

    context->saveGState();
    if (presented.masksToBounds()) {
        context->beginPath();
        context->addPath(roundedRect(bounds, radius));
        context->clip();
    }
    drawContents(model, presented, context);
    // Sublayers in z order; equal z keeps the tree's order.
    std::vector<CALayer*> sublayers;
    for (const auto& sublayer : model.sublayers())
        sublayers.push_back(sublayer.get());
    std::stable_sort(sublayers.begin(), sublayers.end(), [](CALayer* a, CALayer* b) { return a->zPosition() < b->zPosition(); });
    for (CALayer* sublayer : sublayers)
        renderSublayer(*sublayer, context);
    context->restoreGState();

    // The border lies inside the bounds, above the sublayers.
    CGFloat width = presented.borderWidth();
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

void ViewRenderer::drawContents(CALayer& model, const CALayer& presented, const CGContextRef& context)
{
    CGRect bounds = presented.bounds();
    if (auto* gradient = dynamic_cast<const CAGradientLayer*>(&presented))
        drawGradient(*gradient, bounds, *context);

    auto* view = dynamic_cast<UIView*>(model.delegate());
    if (auto* blurring = dynamic_cast<const BackdropBlurring*>(view))
        blurBackdrop(blurring->backdrop(), bounds, context);
    if (auto* imageView = dynamic_cast<UIImageView*>(view)) {
        // Image views draw their image themselves, so that caps and template tints show.
        if (auto image = imageView->displayedImage()) {
            std::optional<CGColorRGBA> tint;
            if (image->renderingMode() == UIImageRenderingMode::AlwaysTemplate)
                tint = imageView->tintColor()->rgba();
            image->drawInContext(*context, placeImage(image->size(), bounds, imageView->contentMode()), tint);
        }
    } else if (const auto& contents = presented.contents()) {
        CGFloat scale = presented.contentsScale() > 0 ? presented.contentsScale() : 1;
        UIImage image(contents, scale);
        image.drawInContext(*context, placeImage(image.size(), bounds, contentModeForGravity(presented.contentsGravity())));
    }

    if (view) {
        context->saveGState();
        context->clipToRect(bounds);
        UIGraphicsPushContext(context);
        view->drawRect(*context, bounds);
        UIGraphicsPopContext();
        context->restoreGState();
    }
}

void ViewRenderer::drawShadow(const CALayer& presented, cairo_pattern_t* content, const CGContextRef& context)
{
    cairo_t* cr = context->cairo();
    cairo_surface_t* source = nullptr;
    if (cairo_pattern_get_surface(content, &source) != CAIRO_STATUS_SUCCESS || cairo_surface_get_type(source) != CAIRO_SURFACE_TYPE_IMAGE)
        return;
    double offsetX = 0, offsetY = 0;
    cairo_surface_get_device_offset(source, &offsetX, &offsetY);
    int width = cairo_image_surface_get_width(source), height = cairo_image_surface_get_height(source);

    // The shadow is the content's alpha, blurred: three box passes come close to a Gaussian.
    int box = boxForDeviation(presented.shadowRadius() * deviceScale(cr) / 2);
    int pad = 3 * (box / 2) + 1;
    cairo_surface_t* shadow = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width + 2 * pad, height + 2 * pad);
    cairo_t* copy = cairo_create(shadow);
    cairo_set_source_surface(copy, source, pad + offsetX, pad + offsetY);
    cairo_paint(copy);
    cairo_destroy(copy);
    boxBlur(shadow, box);

    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    double dx = presented.shadowOffset().width, dy = presented.shadowOffset().height;
    cairo_matrix_transform_distance(&m, &dx, &dy);
    CGColorRGBA color = presented.shadowColor()->rgba();
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_set_source_rgba(cr, color.red, color.green, color.blue, color.alpha * std::min<CGFloat>(presented.shadowOpacity(), 1));
    // The group surface's pixel (0, 0) sits at minus its device offset.
    cairo_mask_surface(cr, shadow, -offsetX - pad + dx, -offsetY - pad + dy);
    cairo_restore(cr);
    cairo_surface_destroy(shadow);
}

void ViewRenderer::blurBackdrop(const BackdropBlurring::Backdrop& backdrop, CGRect bounds, const CGContextRef& context)
{
    cairo_t* cr = context->cairo();
    cairo_surface_t* target = cairo_get_group_target(cr);
    if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE || bounds.isEmpty())
        return;
    // The device pixels under the bounds: what has been drawn behind this view.
    double x1 = bounds.minX(), y1 = bounds.minY(), x2 = bounds.maxX(), y2 = bounds.maxY();
    double xs[4] = { x1, x2, x2, x1 }, ys[4] = { y1, y1, y2, y2 };
    double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
    for (int i = 0; i < 4; ++i) {
        cairo_user_to_device(cr, &xs[i], &ys[i]);
        left = std::min(left, xs[i]), right = std::max(right, xs[i]), top = std::min(top, ys[i]), bottom = std::max(bottom, ys[i]);
    }
    double offsetX = 0, offsetY = 0;
    cairo_surface_get_device_offset(target, &offsetX, &offsetY);
    int targetWidth = cairo_image_surface_get_width(target), targetHeight = cairo_image_surface_get_height(target);
    int px = std::max(0, static_cast<int>(std::floor(left + offsetX))), py = std::max(0, static_cast<int>(std::floor(top + offsetY)));
    int pw = std::min(targetWidth, static_cast<int>(std::ceil(right + offsetX))) - px;
    int ph = std::min(targetHeight, static_cast<int>(std::ceil(bottom + offsetY))) - py;
    if (pw <= 0 || ph <= 0)
        return;
    cairo_surface_t* backdropPixels = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pw, ph);
    cairo_t* copy = cairo_create(backdropPixels);
    cairo_set_source_surface(copy, target, -px, -py);
    cairo_set_operator(copy, CAIRO_OPERATOR_SOURCE);
    cairo_paint(copy);
    cairo_destroy(copy);
    boxBlur(backdropPixels, boxForDeviation(backdrop.radius * deviceScale(cr) / 2));

    context->saveGState();
    context->clipToRect(bounds);
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, backdropPixels, px - offsetX, py - offsetY);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(backdropPixels);
    context->setFillColor(backdrop.tint);
    context->fillRect(bounds);
    context->restoreGState();
}

BackdropBlurring::Backdrop ViewRenderer::backdropForBlurStyle(long style)
{
    switch (style) {
    case 1: return { 30, { 1, 1, 1, 0.3 } };
    case 2: return { 20, { 0.11, 0.11, 0.11, 0.73 } };
    default: return { 20, { 0.97, 0.97, 0.97, 0.82 } };
    }
}

bool ViewRenderer::drawViewHierarchyInRect(UIView& view, CGRect rect, bool afterScreenUpdates)
{
    CGContextRef context = UIGraphicsGetCurrentContext();
    const CGRect& bounds = view.bounds();
    if (!context || bounds.size.width <= 0 || bounds.size.height <= 0)
        return false;
    if (afterScreenUpdates)
        view.layoutIfNeeded();
    context->saveGState();
    context->translateCTM(rect.origin.x, rect.origin.y);
    context->scaleCTM(rect.size.width / bounds.size.width, rect.size.height / bounds.size.height);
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
    UIGraphicsBeginImageContextWithOptions(size, false, scale > 0 ? scale : UIScreen::mainScreen().scale());
    drawViewHierarchyInRect(view, CGRectMake(0, 0, size.width, size.height), afterScreenUpdates);
    auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return image;
}

std::shared_ptr<UIView> ViewRenderer::snapshotViewAfterScreenUpdates(UIView& view, bool afterScreenUpdates)
{
    CGSize size = view.bounds().size;
    auto snapshot = UIView::make(CGRectMake(0, 0, size.width, size.height));
    if (auto image = snapshotImage(view, afterScreenUpdates)) {
        snapshot->layer()->setContents(image->CGImage());
        snapshot->layer()->setContentsScale(image->scale());
    }
    return snapshot;
}

bool ViewRenderer::writePNG(UIView& view, const std::string& path)
{
    auto image = snapshotImage(view);
    auto png = UIImagePNGRepresentation(image);
    return png && png->writeToFile(path);
}
