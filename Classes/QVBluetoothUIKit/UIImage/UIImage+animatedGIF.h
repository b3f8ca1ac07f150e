#pragma once

#include "foundation/Data.h"
#include "foundation/NSURL.h"
#include "graphics/UIImage.h"

#include <memory>

// GIF data as an animated image whose frames keep the file's own timing: a frame shown for
// three hundredths of a second stands three times as long in the frame list as one shown for
// one. nullptr for data that is no image or has no frame that decodes.
std::shared_ptr<UIImage> animatedImageWithAnimatedGIFData(const Data& data);
// The same for the file a file URL names; nullptr for any other URL or a file that cannot be read.
std::shared_ptr<UIImage> animatedImageWithAnimatedGIFURL(const NSURL& url);
