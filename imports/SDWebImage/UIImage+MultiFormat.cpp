/*
 * Sends all image data through the GIF decoder, which also handles stills.
 */
#include "UIImage+MultiFormat.h"

#include "UIImage+GIF.h"

std::shared_ptr<UIImage> sd_imageWithData(const Data& data)
{
    return sd_animatedGIFWithData(data);
}
