/*
 * Draws an image through a rounded clip path into a temporary context; the clip must be set first,
 * as it affects only later drawing, and the image is stretched to fill the size whatever its
 * proportions.
 */
#include "QVBluetoothUIKitFoundation/UIImage/UIImage+QVWCorner.h"

#include "graphics/UIGraphics.h"

std::shared_ptr<UIImage> qvw_drawRectWithRoundedCorner(const UIImage& image, CGFloat radius, CGSize size, unsigned corners)
{
    CGRect rect = CGRectMake(0, 0, size.width, size.height);
    UIGraphicsBeginImageContextWithOptions(size, false, 0);
    CGContextRef context = UIGraphicsGetCurrentContext();
    CGContextAddPath(context, UIBezierPath::bezierPathWithRoundedRect(rect, corners, CGSizeMake(radius, radius))->CGPath());
    CGContextClip(context);
    image.drawInRect(rect);
    std::shared_ptr<UIImage> rounded = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return rounded;
}
