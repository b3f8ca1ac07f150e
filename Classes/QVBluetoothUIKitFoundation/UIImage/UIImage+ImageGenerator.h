#pragma once

#include "graphics/UIColor.h"
#include "graphics/UIImage.h"

#include <memory>

// An image of the size (scale 1) filled with the colour; nullptr without a colour or for an
// empty size.
std::shared_ptr<UIImage> imageWithColor(const std::shared_ptr<UIColor>& color, CGSize size);
// The same, 1 × 1.
std::shared_ptr<UIImage> imageWithColor(const std::shared_ptr<UIColor>& color);
