/*
 * Measures, cuts and rewrites text, and formats durations, greetings and dates. The unit of length
 * differs by helper: encoded bytes for byteLengthWithEncoding, UTF-16 units for the date slices
 * and macUpsizedown, and composed characters for the limits and the serial grouping.
 * hourTimeWithValue hands whole hours and short durations to timeWithIntValue, so both write those
 * alike. The random generator, one per thread, is the only state kept here.
 */
#include "QVBluetoothUIKitFoundation/FoundationExtension/NSString+QVWAddition.h"

#include "NSBundle+QVBluetoothUI.h"
#include "QVBluetoothUIKitFoundation/DateUtil/NSCalendar+QVCalendar.h"
#include "QVBluetoothUIKitFoundation/FoundationExtension/NSString+removeZero.h"
#include "foundation/NSCalendar.h"
#include "foundation/NSDateFormatter.h"
#include "foundation/NSString+Format.h"
#include "foundation/NSString.h"
#include "foundation/NSUserDefaults.h"
#include "foundation/Unicode.h"
#include "graphics/NSString+Drawing.h"

#include <cmath>
#include <random>
#include <unicode/ucnv.h>

namespace {

std::size_t untilZero(std::string_view text)
{
    return std::min(text.size(), text.find('\0'));
}

std::size_t gb18030Length(std::string_view text)
{
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open("GB18030", &status);
    if (U_FAILURE(status))
        return 0;
    // By default ICU replaces a character the encoding lacks. Stopping instead turns it into an
    // error, which gives a length of 0.
    ucnv_setFromUCallBack(converter, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    std::u16string units = toUTF16(text);
    // ICU functions return at once when handed a failed status, so it is reset before the
    // conversion.
    status = U_ZERO_ERROR;
    // With no buffer and a capacity of 0 this only measures: it returns the length needed and
    // reports a buffer overflow, which is why that status counts as success below.
    int32_t length = ucnv_fromUChars(converter, nullptr, 0, units.data(), static_cast<int32_t>(units.size()), &status);
    // Closed before the status is examined, so the failing path releases the converter too.
    ucnv_close(converter);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status))
        return 0;
    return static_cast<std::size_t>(length);
}

std::string minuteUnit()
{
    // A missing translation gives an empty unit, and the number then stands alone.
    return qv_localizedStringForKey("exetime_units").value_or("");
}

std::string hourUnit()
{
    return qv_localizedStringForKey("sleep_hour_text").value_or("");
}

}

std::size_t byteLengthWithEncoding(std::string_view text, NSStringEncoding encoding)
{
    std::string_view bytes = text.substr(0, untilZero(text));
    // Malformed UTF-8 gives 0 for every encoding, UTF-8 included.
    if (!isValidUTF8(bytes))
        return 0;
    std::size_t index = 0;
    std::size_t characters = 0;
    switch (encoding) {
    case NSUTF8StringEncoding:
        return bytes.size();
    case NSASCIIStringEncoding:
    case NSISOLatin1StringEncoding: {
        // Each code point within the limit takes one byte, so counting them gives the byte length.
        // "é" is U+00E9: it counts as 1 in Latin-1 but makes the ASCII result 0.
        char32_t limit = encoding == NSASCIIStringEncoding ? 0x7F : 0xFF;
        while (index < bytes.size()) {
            if (nextCodePoint(bytes, index) > limit)
                return 0;
            ++characters;
        }
        return characters;
    }
    case kQVGB18030StringEncoding:
        return gb18030Length(bytes);
    default:
        return 0;
    }
}

std::optional<std::string> StringOfPreferredLanguage()
{
    Value languages = NSUserDefaults::standardUserDefaults().objectForKey("AppleLanguages");
    // The emptiness test must precede front(), which is undefined on an empty array.
    if (!languages.is_array() || languages.empty() || !languages.front().is_string())
        return std::nullopt;
    return languages.front().get<std::string>();
}

std::string randomString()
{
    // One generator per thread, so concurrent calls need no lock.
    thread_local std::mt19937 t_generator { std::random_device {}() };
    // The remainder is 0 to 899, so adding 100 always gives three digits.
    return stringWithFormat("%d", static_cast<int>(t_generator() % 900 + 100));
}

std::string threeRandomString()
{
    return randomString();
}

std::string timestamp()
{
    // The format rounds to a whole millisecond and writes no decimal point.
    return stringWithFormat("%.f", NSDate::date().timeIntervalSince1970() * 1000);
}

std::size_t qvw_ComposedCharacterLength(std::string_view text)
{
    return composedCharacterSequences(text).size();
}

bool qvw_isComposedCharacterExceedLength(std::string_view text, long length)
{
    // The count is made signed so that a negative length compares as negative; every text, even an
    // empty one, exceeds it.
    return static_cast<long>(qvw_ComposedCharacterLength(text)) > length;
}

std::string qvw_limitComposedCharacterToLength(std::string_view text, long length)
{
    std::vector<std::string> characters = composedCharacterSequences(text);
    // The sign is tested first, because a negative length cast to an unsigned size would become
    // huge.
    if (length <= 0 || characters.size() <= static_cast<std::size_t>(length))
        return std::string(text);
    std::string limited;
    for (long i = 0; i < length; ++i)
        limited += characters[i];
    return limited;
}

bool isEmptyString(std::string_view text)
{
    // Tabs and line breaks count as content.
    return text.find_first_not_of(' ') == std::string_view::npos;
}

std::optional<std::string> yearMonthDay(std::string_view text)
{
    if (utf16Length(text) < 10)
        return std::nullopt;
    return substringToIndex(text, 10);
}

std::optional<std::string> hourMin(std::string_view text)
{
    // Sixteen units are the 11 before the hour, separator included, plus the five of "HH:mm" taken
    // below.
    if (utf16Length(text) < 16)
        return std::nullopt;
    return substringWithRange(text, { 11, 5 });
}

CGFloat widthOfString(const std::optional<std::string>& string, const std::shared_ptr<UIFont>& font, CGFloat height)
{
    if (!string || !font)
        return 0;
    NSAttributes attributes;
    attributes.font = font;
    unsigned options = NSStringDrawingUsesLineFragmentOrigin | NSStringDrawingUsesFontLeading | NSStringDrawingTruncatesLastVisibleLine;
    // The width is left unbounded, so the measured width is what the text needs rather than a
    // limit.
    return boundingRectWithSize(*string, CGSizeMake(CGFLOAT_MAX, height), options, attributes).size.width;
}

CGFloat heightOfString(const std::optional<std::string>& string, const std::shared_ptr<UIFont>& font, CGFloat width)
{
    if (!string || !font)
        return 0;
    NSAttributes attributes;
    attributes.font = font;
    return boundingRectWithSize(*string, CGSizeMake(width, CGFLOAT_MAX), NSStringDrawingUsesLineFragmentOrigin, attributes).size.height;
}

std::string macUpsizedown(std::string_view text)
{
    std::u16string units = toUTF16(text);
    std::u16string reversed;
    // Pairs are taken from the end: "ABBCC" gives "CC", then "BB", and stops with one unit left.
    // Separators would shift the pairs, so the text must come without them.
    for (std::size_t end = units.size(); end >= 2; end -= 2)
        reversed += units.substr(end - 2, 2);
    return fromUTF16(reversed);
}

std::string timeWithIntValue(long minutes)
{
    // Zero and negative values also end here and are written in minutes.
    if (minutes < 60)
        return stringWithFormat("%zd%@", minutes, minuteUnit());
    if (minutes % 60 == 0)
        return stringWithFormat("%zd%@", minutes / 60, hourUnit());
    return stringWithFormat("%zd%@%zd%@", minutes / 60, hourUnit(), minutes % 60, minuteUnit());
}

std::string hourTimeWithValue(long minutes)
{
    if (minutes < 60 || minutes % 60 == 0)
        return timeWithIntValue(minutes);
    // A tenth of an hour is 6 minutes. For 65 the rest of 5 rounds up to 1 tenth, giving 1.1; for
    // 119 the rest of 59 rounds up to 10 tenths, giving "2.0", whereas 120 itself is written "2".
    double tenths = std::ceil((minutes % 60) / 6.0);
    return stringWithFormat("%.1lf%@", minutes / 60 + tenths / 10, hourUnit());
}

std::optional<std::string> qvw_stringByDeviceSN(const std::optional<std::string>& text)
{
    // Null stays null and empty stays empty.
    if (!text || text->empty())
        return text;
    std::string grouped;
    std::vector<std::string> characters = composedCharacterSequences(*text);
    for (std::size_t i = 0; i < characters.size(); ++i) {
        grouped += characters[i];
        // The index starts at 0, so the blank follows indexes 3, 7 and so on: "ABCDE" becomes
        // "ABCD E".
        if ((i + 1) % 4 == 0)
            grouped += ' ';
    }
    return grouped;
}

std::string qvw_urlEncodeString(std::string_view text)
{
    if (text.empty())
        return std::string(text);
    // The ranges are ASCII only, so "é" is escaped byte by byte as "%C3%A9"; a blank becomes "%20"
    // and "~" becomes "%7E".
    NSCharacterSet allowed([](char32_t character) {
        return (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z') || (character >= '0' && character <= '9')
            || character == '-' || character == '.' || character == '_';
    });
    return stringByAddingPercentEncodingWithAllowedCharacters(text, allowed).value_or(std::string(text));
}

std::optional<NSURL> qvw_url(std::string_view text)
{
    return NSURL::URLWithString(qvw_urlEncodeString(text));
}

std::string qvw_stringByRemoveZero(const std::string& text)
{
    return removeZero(text);
}

std::string getTheTimeBucket()
{
    NSDateComponents now = NSCalendar::currentCalendar().components(NSCalendarUnitHour | NSCalendarUnitMinute, NSDate::date());
    // Each bound belongs to the later greeting: 8:59 is about 8.98 and still below 9, while 9:00
    // moves on. The hours after midnight get the first greeting.
    double hour = now.hour + now.minute / 60.0;
    if (hour < 9)
        return "早上好";
    if (hour < 11)
        return "上午好";
    if (hour < 13)
        return "中午好";
    if (hour < 18)
        return "下午好";
    return "晚上好";
}

NSDate getCustomDateWithHour(long hour)
{
    NSCalendar calendar = qv_GregorianCalendar();
    NSDate now = NSDate::date();
    // Seconds are not requested, so those of the current time do not carry over.
    NSDateComponents today = calendar.components(NSCalendarUnitYear | NSCalendarUnitMonth | NSCalendarUnitDay, now);
    today.hour = hour;
    today.minute = 0;
    // The current time stands in when the calendar cannot form the date.
    return calendar.dateFromComponents(today).value_or(now);
}

std::string dateStringFromTimestamp(long long timestamp, const std::string& dateFormat)
{
    NSDateFormatter formatter;
    formatter.setDateFormat(dateFormat);
    // The integer division drops the milliseconds before the conversion: 1999 becomes 1 second.
    return formatter.stringFromDate(NSDate::dateWithTimeIntervalSince1970(static_cast<double>(timestamp / 1000)));
}
