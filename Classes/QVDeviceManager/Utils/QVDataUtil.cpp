/*
 * Makes identifiers, millisecond time stamps and one-line JSON, and hands finished log messages to
 * the shared log manager.
 */
#include "QVDeviceManager/Utils/QVDataUtil.h"

#include "QVDeviceManager/Utils/JXLoganManager.h"
#include "foundation/NSDate.h"
#include "foundation/NSString.h"
#include "foundation/NSUUID.h"

#include <cmath>
#include <cstdio>

namespace {

// Descends through nested objects and arrays and stops at the first NaN or infinity, which JSON
// has no text for; strings, whole numbers and null pass.
bool holdsOnlyFiniteNumbers(const Value& value)
{
    if (value.is_number_float())
        return std::isfinite(value.get<double>());
    if (value.is_structured()) {
        for (const auto& member : value) {
            if (!holdsOnlyFiniteNumbers(member))
                return false;
        }
    }
    return !value.is_discarded();
}

} // namespace

std::string QVDataUtil::UUIDString()
{
    return lowercaseString(stringByReplacingOccurrencesOfString(NSUUID().UUIDString(), "-", ""));
}

std::int64_t QVDataUtil::timeStamp()
{
    return static_cast<std::int64_t>(NSDate::date().timeIntervalSince1970() * 1000);
}

std::optional<std::string> QVDataUtil::dictToJson(const Value& value)
{
    if (!value.is_structured() || !holdsOnlyFiniteNumbers(value))
        return std::nullopt;
    std::string text = toJSONString(value, true);
    // Inside strings JSON requires these characters to be escaped, so only layout is removed here
    // and the values keep theirs.
    std::erase_if(text, [](char c) { return c == '\t' || c == '\r' || c == '\n'; });
    return text;
}

void QVDataUtil::writeLog(const std::string& message, unsigned line)
{
    if (message.empty())
        return;
    JXLoganManager& logs = JXLoganManager::shareInstance();
    if (logs.enablePrint())
        std::fprintf(stderr, "[2] %s\n", message.c_str());
    // The message goes in as an argument, so a percent sign in it is not read as a format.
    logs.jxAddLog(5, stringWithFormat("Method: %s, Line: %d, Msg: %@", "log2file", line, message));
}
