#pragma once

#include "graphics/CGContext.h"

#include <memory>
#include <string>

class CALayer;
class CAShapeLayer;
class UIImage;
class UIView;


// Draws view and layer trees with the graphics layer: background, corner radius and clipping,
// border, shadow, opacity, 2D transforms (3D ones flattened), contents and image views,
// gradient and shape layers, mask layers, blur effect views and the views' own drawRect. What is drawn is what the layers
// present at the run loop's current time, animations included.
class ViewRenderer {
public:
    // What a blur effect view does to its backdrop: blur it, then lay the tint over it.
    struct Backdrop {
        // Blur radius in points.
        CGFloat radius;
        CGColorRGBA tint;
    };

    // The layer and its sublayers in the layer's own bounds space, as renderInContext: does.
    // The layer itself is drawn even when hidden, so that a window can be pictured before it
    // is shown; hidden sublayers are not.
    static void renderInContext(CALayer& layer, const CGContextRef& context);
    // The view's tree scaled into the rectangle of the current context; false without one.
    // After screen updates, pending layout runs first.
    static bool drawViewHierarchyInRect(UIView& view, CGRect rect, bool afterScreenUpdates);
    // An image of the view's bounds at the scale (0: the main screen's); nullptr for an empty
    // view.
    static std::shared_ptr<UIImage> snapshotImage(UIView& view, bool afterScreenUpdates = true, CGFloat scale = 0);
    // A plain view of the same size that shows the snapshot.
    static std::shared_ptr<UIView> snapshotViewAfterScreenUpdates(UIView& view, bool afterScreenUpdates);
    // The view's tree (a window, typically) as a PNG file at the main screen's scale.
    static bool writePNG(UIView& view, const std::string& path);
    // The look of the platform's blur styles: 0 extra light, 1 light, 2 dark; the others
    // (regular, prominent, the materials) are light ones.
    static Backdrop backdropForBlurStyle(long style);

private:
    static void renderSublayer(CALayer& layer, const CGContextRef& context);
    static void renderBodyWithEffects(CALayer& model, const CALayer& presented, const CGContextRef& context);
    static void renderBody(CALayer& model, const CALayer& presented, const CGContextRef& context, bool clipToBounds = true);
    static void drawContents(CALayer& model, const CALayer& presented, const CGContextRef& context);
    static void drawShadow(const CALayer& presented, cairo_pattern_t* content, const CGContextRef& context);
    static void blurBackdrop(const Backdrop& backdrop, CGRect bounds, const CGContextRef& context);
    static void drawShape(const CAShapeLayer& shape, CGContext& context);
};
