#pragma once

#include "graphics/UIColor.h"

#include <memory>
#include <string_view>

// Six hex digits of red, green and blue; every "#" is removed first and characters after the
// sixth are ignored. A character that is no hex digit counts as 0. nullptr for fewer than six.
std::shared_ptr<UIColor> colorWithHex(std::string_view hex);
std::shared_ptr<UIColor> colorWithHex(std::string_view hex, CGFloat alpha);
// Red, green and blue as bytes (0-255), opaque.
std::shared_ptr<UIColor> colorWithRGB(int red, int green, int blue);
