#pragma once

#include "graphics/NSAttributedString.h"

#include <string_view>

// Measuring and drawing plain text with one set of attributes, as NSAttributedString does.
CGSize sizeWithAttributes(std::string_view string, const NSAttributes& attributes);
CGRect boundingRectWithSize(std::string_view string, CGSize size, unsigned options, const NSAttributes& attributes);
void drawInRect(std::string_view string, CGRect rect, const NSAttributes& attributes);
void drawAtPoint(std::string_view string, CGPoint point, const NSAttributes& attributes);
