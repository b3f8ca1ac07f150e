/*
 * Sets caps of (side − 1) / 2, so a 21-point width keeps 10 points at each side and stretches one.
 */
#include "QVBluetoothUIKitFoundation/UIImage/UIImage+Resizable.h"

std::shared_ptr<UIImage> resizableImage(const UIImage& image)
{
    CGFloat horizontal = (image.size().width - 1) / 2;
    CGFloat vertical = (image.size().height - 1) / 2;
    return image.resizableImageWithCapInsets(UIEdgeInsetsMake(vertical, horizontal, vertical, horizontal));
}
