#pragma once

#include <optional>
#include <string>
#include <string_view>

std::string qv_md5(std::string_view text);
// Percent-encoded for a URL query; the text itself when it cannot be encoded.
std::string qv_encodeURL(std::string_view text);
// nullopt for a malformed escape.
std::optional<std::string> qv_decodeURL(std::string_view text);
std::string qv_uuid();
