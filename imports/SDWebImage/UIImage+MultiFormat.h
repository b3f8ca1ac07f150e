#pragma once

#include "foundation/Data.h"
#include "graphics/UIImage.h"

#include <memory>

// An image from downloaded or cached bytes: PNG, JPEG, or GIF (animated when it has several
// frames); nullptr for anything else.
std::shared_ptr<UIImage> sd_imageWithData(const Data& data);
