#pragma once

#include "foundation/NSURL.h"

#include <optional>
#include <string>

// Picture addresses of page buttons: "localImage://<name>" names a picture of the framework's
// bundle; any other URL is loaded over the network.
inline constexpr const char* kQVWLocalImageScheme = "localImage";

// The bundle picture's name of a "localImage" URL; nullopt for any other text.
std::optional<std::string> QVWNBE_toLocalImageName(const std::string& text);
// The URL of a text that makes one and is not a "localImage" URL.
std::optional<NSURL> QVWNBE_toImageUrl(const std::string& text);
