#pragma once

#include "graphics/UIBezierPath.h"
#include "graphics/UIImage.h"

#include <memory>

// The image drawn into the size at the screen's scale, clipped to a rectangle whose chosen
// corners are rounded by the radius.
std::shared_ptr<UIImage> qvw_drawRectWithRoundedCorner(const UIImage& image, CGFloat radius, CGSize size, unsigned corners);
