/*
 * Fills a temporary image context with one colour and returns its contents; the form without a
 * size asks for a single pixel.
 */
#include "QVBluetoothUIKitFoundation/UIImage/UIImage+ImageGenerator.h"

#include "graphics/UIGraphics.h"

std::shared_ptr<UIImage> imageWithColor(const std::shared_ptr<UIColor>& color, CGSize size)
{
    if (!color)
        return nullptr;
    // Scale 1 makes a point equal a pixel, so the result does not depend on the screen.
    UIGraphicsBeginImageContextWithOptions(size, false, 1);
    CGContextRef context = UIGraphicsGetCurrentContext();
    CGContextSetFillColorWithColor(context, color->CGColor());
    CGContextFillRect(context, CGRectMake(0, 0, size.width, size.height));
    std::shared_ptr<UIImage> image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return image;
}

std::shared_ptr<UIImage> imageWithColor(const std::shared_ptr<UIColor>& color)
{
    return imageWithColor(color, CGSizeMake(1, 1));
}
