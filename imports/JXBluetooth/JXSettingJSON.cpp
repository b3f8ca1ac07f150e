/*
 * Turns a repeat mask into a text of flags and back, bit 0 first: mask 5 becomes 1010000 and reads
 * back as 5. An eighth character sets bit 7, which weeksString never writes.
 */
#include "JXBluetooth/JXSettingJSON.h"

std::string JXSettingJSON::weeksString(std::uint8_t repeatFlag)
{
    std::string weeks(7, '0');
    for (std::size_t day = 0; day < weeks.size(); ++day) {
        if (repeatFlag & (1u << day))
            weeks[day] = '1';
    }
    return weeks;
}

std::uint8_t JXSettingJSON::repeatFlagFromWeeks(const Value& weeks)
{
    if (!weeks.is_string())
        return 0;
    const std::string& text = weeks.get_ref<const std::string&>();
    unsigned flag = 0;
    for (std::size_t i = 0; i < text.size() && i < 8; ++i) {
        char c = text[i];
        if ((c >= '1' && c <= '9') || c == 'Y' || c == 'y' || c == 'T' || c == 't')
            flag |= 1u << i;
    }
    return static_cast<std::uint8_t>(flag);
}
