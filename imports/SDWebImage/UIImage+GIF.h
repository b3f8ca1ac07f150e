#pragma once

#include "foundation/Data.h"
#include "graphics/UIImage.h"

#include <memory>

// The image-loading library's GIF decoders. Both give an animated image of every frame, each
// shown for its own delay (0.1 s where the file gives none); data with a single frame (or a
// PNG or JPEG) gives a still image, and data that is no image gives nullptr.
std::shared_ptr<UIImage> sd_animatedGIFWithData(const Data& data);
std::shared_ptr<UIImage> sd_imageWithGIFData(const Data& data);
