/*
 * Turns views into images in two ways: convertViewToImage draws the view hierarchy, while the
 * other functions render the layer through renderedLayer, which takes the choice of an opaque or a
 * transparent ground. Each drawing opens its own image context and closes it once the image is
 * taken.
 */
#include "QVBluetoothUIKit/UIImage/UIView+Screenshot.h"

#include "graphics/UIGraphics.h"
#include "uikit/ViewRenderer.h"

namespace {

std::shared_ptr<UIImage> renderedLayer(UIView& view, bool opaque)
{
    UIGraphicsBeginImageContextWithOptions(view.frame().size, opaque, 0);
    if (CGContextRef context = UIGraphicsGetCurrentContext())
        ViewRenderer::renderInContext(*view.layer(), context);
    std::shared_ptr<UIImage> image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return image;
}

}

std::shared_ptr<UIImage> convertViewToImage(UIView& view)
{
    UIGraphicsBeginImageContextWithOptions(view.bounds().size, false, 1);
    ViewRenderer::drawViewHierarchyInRect(view, view.bounds(), true);
    std::shared_ptr<UIImage> image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return image;
}

std::shared_ptr<UIImage> qv_screenshots(UIView& view)
{
    return renderedLayer(view, true);
}

std::shared_ptr<UIImage> qv_nomalSnapshotImage(UIView& view)
{
    return renderedLayer(view, false);
}

std::shared_ptr<UIImage> qv_screenshotsWithRect(UIView& view, CGRect rect)
{
    std::shared_ptr<UIImage> screenshot = qv_screenshots(view);
    if (!screenshot)
        return nullptr;
    // The crop counts pixels: at a screen scale of 2, a rect at x 10 starts 5 points into the
    // view. A rect wholly outside the image gives null.
    CGImageRef part = CGImageCreateWithImageInRect(screenshot->CGImage(), rect);
    return part ? UIImage::imageWithCGImage(part) : nullptr;
}
