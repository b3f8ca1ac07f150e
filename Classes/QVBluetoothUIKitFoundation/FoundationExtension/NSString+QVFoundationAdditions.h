#pragma once

#include <string>
#include <string_view>

// A new UUID as 32 lower-case hex digits without dashes.
std::string qv_UUIDString();
// Digests of the UTF-8 bytes as lower-case hex; MD5 reads up to the first zero byte.
std::string qv_MD5(std::string_view text);
std::string qv_SHA1(std::string_view text);
// "2", "2.5" or "2.25": no more decimals than the value needs, at most two.
std::string qv_formatFloat(double value);
// The value rounded half away from zero to precisionNum decimals (when 1 or more), then
// written by qv_formatFloat.
std::string qv_floatValueWithFloat(double value, int precisionNum = 1);
