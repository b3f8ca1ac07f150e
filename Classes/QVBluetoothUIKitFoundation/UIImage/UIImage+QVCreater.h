#pragma once

#include "graphics/UIColor.h"
#include "graphics/UIImage.h"

#include <memory>

// A transparent image of the rectangle's size at the screen's scale with the rectangle (at its
// origin) filled with the colour.
std::shared_ptr<UIImage> qvw_imageWithColor(const std::shared_ptr<UIColor>& color, CGRect rect);
// The image's shape filled with the colour: every pixel the image covers takes the colour.
std::shared_ptr<UIImage> qvw_imageWithColor(const UIImage& image, const std::shared_ptr<UIColor>& color);
