#pragma once

#include "foundation/NSURL.h"

#include <optional>
#include <string>

// A URL of a text that may hold characters a URL may not: its path and query are
// percent-encoded as such. nullopt when none can be made.
std::optional<NSURL> qv_URLWithString(const std::optional<std::string>& string);
// The picture URL text without its query, with the crop query of width, height and quality.
std::string qv_string(const std::string& string, long height, long width, long quality = 100);
std::optional<NSURL> qv_urlByAppendingImageCropingParameterWithHeight(const NSURL& url, long height, long width, long quality = 100);
