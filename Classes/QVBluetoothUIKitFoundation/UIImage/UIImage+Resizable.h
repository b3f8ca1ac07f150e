#pragma once

#include "graphics/UIImage.h"

#include <memory>

// A copy that stretches its middle pixel, the rest kept as caps.
std::shared_ptr<UIImage> resizableImage(const UIImage& image);
