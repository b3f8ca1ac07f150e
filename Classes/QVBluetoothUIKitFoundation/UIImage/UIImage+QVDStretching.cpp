/*
 * Makes stretchable images by choosing cap insets that meet, or nearly meet, at the place where
 * stretching should happen.
 */
#include "QVBluetoothUIKitFoundation/UIImage/UIImage+QVDStretching.h"

#include <cmath>

std::shared_ptr<UIImage> qvd_stretchingCenter(const UIImage& image)
{
    // A 21 × 11 image gets caps of 10 at the sides and 5 above and below, leaving one point to
    // stretch each way.
    CGFloat halfWidth = std::trunc(image.size().width / 2);
    CGFloat halfHeight = std::trunc(image.size().height / 2);
    return image.resizableImageWithCapInsets(UIEdgeInsetsMake(halfHeight, halfWidth, halfHeight, halfWidth));
}

std::shared_ptr<UIImage> qvd_stretchingLeft(const UIImage& image, CGFloat x)
{
    CGSize size = image.size();
    return image.resizableImageWithCapInsets(UIEdgeInsetsMake(size.height / 2, x, size.height / 2, size.width - x));
}

std::shared_ptr<UIImage> qvd_stretchingRight(const UIImage& image, CGFloat x)
{
    CGSize size = image.size();
    return image.resizableImageWithCapInsets(UIEdgeInsetsMake(size.height / 2, size.width - x, size.height / 2, x));
}

std::shared_ptr<UIImage> qvd_stretchingBottom(const UIImage& image, CGFloat x)
{
    CGSize size = image.size();
    CGFloat halfWidth = std::trunc(size.width / 2);
    // Truncation can leave a sliver to stretch: height 40.5 with x = 10 gives a top cap of 30, so
    // half a point lies between the caps.
    return image.resizableImageWithCapInsets(UIEdgeInsetsMake(std::trunc(size.height - x), halfWidth, x, halfWidth));
}
