#pragma once

#include "graphics/UIColor.h"
#include "graphics/UIImage.h"

#include <memory>

// The most frequent colour of the image scaled to 50 × 50 pixels (components as stored, alpha
// premultiplied); nullptr when no bitmap can be made.
std::shared_ptr<UIColor> qvw_mostColor(const UIImage& image);
