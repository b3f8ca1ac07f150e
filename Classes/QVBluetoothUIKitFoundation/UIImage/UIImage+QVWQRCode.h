#pragma once

#include "graphics/CGImage.h"
#include "graphics/UIImage.h"

#include <memory>
#include <string>

// The QR code of the text (UTF-8), scaled without smoothing to about the side length.
std::shared_ptr<UIImage> qv_imageWithQr(const std::string& text, CGFloat size);
// The image scaled by the largest factor that keeps it within the side, without smoothing,
// as grey pixels without alpha.
std::shared_ptr<UIImage> createNonInterpolatedUIImageFormCIImage(const CGImageRef& image, CGFloat size);
