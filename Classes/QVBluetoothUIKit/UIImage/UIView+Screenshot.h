#pragma once

#include "graphics/UIImage.h"
#include "uikit/UIView.h"

#include <memory>

// The view's hierarchy drawn at scale 1 after pending updates.
std::shared_ptr<UIImage> convertViewToImage(UIView& view);
// The view's layer rendered at the screen's scale, on black or on transparency.
std::shared_ptr<UIImage> qv_screenshots(UIView& view);
std::shared_ptr<UIImage> qv_nomalSnapshotImage(UIView& view);
// The part of qv_screenshots inside the rectangle, in its pixels.
std::shared_ptr<UIImage> qv_screenshotsWithRect(UIView& view, CGRect rect);
