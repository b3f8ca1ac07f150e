#pragma once

#include "foundation/NSDate.h"
#include "foundation/NSURL.h"
#include "graphics/UIFont.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

// The text encodings whose byte length can be asked for.
using NSStringEncoding = unsigned long;
inline constexpr NSStringEncoding NSASCIIStringEncoding = 1;
inline constexpr NSStringEncoding NSUTF8StringEncoding = 4;
inline constexpr NSStringEncoding NSISOLatin1StringEncoding = 5;
inline constexpr NSStringEncoding kQVGB18030StringEncoding = 0x80000632;

// The bytes of the text in the encoding up to the first zero byte; 0 when the encoding cannot
// hold the text.
std::size_t byteLengthWithEncoding(std::string_view text, NSStringEncoding encoding);
// The first of the user's preferred languages.
std::optional<std::string> StringOfPreferredLanguage();
// A random number from 100 to 999.
std::string randomString();
std::string threeRandomString();
// Now in milliseconds since 1970.
std::string timestamp();

// User-perceived characters: a flag or a letter with its marks counts once.
std::size_t qvw_ComposedCharacterLength(std::string_view text);
bool qvw_isComposedCharacterExceedLength(std::string_view text, long length);
// The text cut after its length-th character; the whole text for a length of 0 or below.
std::string qvw_limitComposedCharacterToLength(std::string_view text, long length);
// Empty, or blanks (" ") only.
bool isEmptyString(std::string_view text);
// "yyyy-MM-dd" and "HH:mm" of a canonical date-time text; nullopt when it is too short.
std::optional<std::string> yearMonthDay(std::string_view text);
std::optional<std::string> hourMin(std::string_view text);
// The size of the text in the font on one line of the height, or wrapped to the width; 0
// without a text or font.
CGFloat widthOfString(const std::optional<std::string>& string, const std::shared_ptr<UIFont>& font, CGFloat height);
CGFloat heightOfString(const std::optional<std::string>& string, const std::shared_ptr<UIFont>& font, CGFloat width);
// Two-character groups in reverse order ("AABBCC" gives "CCBBAA"); an odd first character
// is dropped.
std::string macUpsizedown(std::string_view text);
// Minutes as "5min", "2h" or "1h5min" in the user's language.
std::string timeWithIntValue(long minutes);
// Minutes as "5min", "2h", or hours with the rest as tenths rounded up ("1.1h").
std::string hourTimeWithValue(long minutes);
// A blank after every fourth character ("ABCD EFGH ").
std::optional<std::string> qvw_stringByDeviceSN(const std::optional<std::string>& text);
// Every character but ASCII letters, digits, "-", "." and "_" percent-escaped.
std::string qvw_urlEncodeString(std::string_view text);
std::optional<NSURL> qvw_url(std::string_view text);
std::string qvw_stringByRemoveZero(const std::string& text);
// A greeting by the current hour.
std::string getTheTimeBucket();
// Today at the hour.
NSDate getCustomDateWithHour(long hour);
// A time in milliseconds, in the device's locale and zone.
std::string dateStringFromTimestamp(long long timestamp, const std::string& dateFormat);
