/*
 * Makes single-coloured pictures, either a filled rectangle or an existing image's shape used as a
 * stencil; both draw into a temporary context that must be read before it is ended.
 */
#include "QVBluetoothUIKitFoundation/UIImage/UIImage+QVCreater.h"

#include "graphics/UIGraphics.h"

std::shared_ptr<UIImage> qvw_imageWithColor(const std::shared_ptr<UIColor>& color, CGRect rect)
{
    if (!color)
        return nullptr;
    UIGraphicsBeginImageContextWithOptions(rect.size, false, 0);
    CGContextRef context = UIGraphicsGetCurrentContext();
    CGContextSetFillColorWithColor(context, color->CGColor());
    // The canvas starts at 0, 0 whatever the rectangle's origin: a 10-point square at x = 4
    // colours only x = 4 to 10.
    CGContextFillRect(context, rect);
    std::shared_ptr<UIImage> image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return image;
}

std::shared_ptr<UIImage> qvw_imageWithColor(const UIImage& image, const std::shared_ptr<UIColor>& color)
{
    if (!color || !image.CGImage())
        return nullptr;
    CGSize size = image.size();
    UIGraphicsBeginImageContextWithOptions(size, false, image.scale());
    CGContextRef context = UIGraphicsGetCurrentContext();
    // Turns the y axis upward, or the mask would be applied upside down.
    CGContextTranslateCTM(context, 0, size.height);
    CGContextScaleCTM(context, 1, -1);
    CGContextSetBlendMode(context, kCGBlendModeNormal);
    CGRect rect = CGRectMake(0, 0, size.width, size.height);
    // The clip must come before the fill, which would otherwise colour the whole rectangle.
    CGContextClipToMask(context, rect, image.CGImage());
    CGContextSetFillColorWithColor(context, color->CGColor());
    CGContextFillRect(context, rect);
    std::shared_ptr<UIImage> tinted = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return tinted;
}
