#pragma once

#include "graphics/UIImage.h"

#include <memory>

// Stretchable copies whose caps keep the given part of the image: the middle pixel, or
// x points from the left, right or bottom edge.
std::shared_ptr<UIImage> qvd_stretchingCenter(const UIImage& image);
std::shared_ptr<UIImage> qvd_stretchingLeft(const UIImage& image, CGFloat x);
std::shared_ptr<UIImage> qvd_stretchingRight(const UIImage& image, CGFloat x);
std::shared_ptr<UIImage> qvd_stretchingBottom(const UIImage& image, CGFloat x);
