#pragma once

#include "foundation/NSString+Format.h"
#include "foundation/Value.h"

#include <cstdint>
#include <optional>
#include <source_location>
#include <string>

// The format of a log2file call, with the line it was written on.
class QVLogFormat {
public:
    // A null format logs nothing.
    QVLogFormat(const char* format, std::source_location location = std::source_location::current())
        : m_format(format ? std::optional<std::string>(format) : std::nullopt)
        , m_line(location.line())
    {
    }
    QVLogFormat(std::string format, std::source_location location = std::source_location::current())
        : m_format(std::move(format))
        , m_line(location.line())
    {
    }

    const std::optional<std::string>& format() const { return m_format; }
    unsigned line() const { return m_line; }

private:
    std::optional<std::string> m_format;
    unsigned m_line;
};

// Identifiers, time stamps and one-line JSON for the device core's rows and log lines.
class QVDataUtil {
public:
    // 32 lower-case hexadecimal characters, new on every call.
    static std::string UUIDString();
    // Now in milliseconds since 1970, truncated.
    static std::int64_t timeStamp();
    // The JSON text on one line; nullopt for a value that is not an object or array, or that
    // holds a number JSON cannot write.
    static std::optional<std::string> dictToJson(const Value& value);

    // The message goes to the log files at level 5 with the calling line, and to the console
    // while printing is on.
    template<typename... Args>
    static void log2file(const QVLogFormat& format, const Args&... args)
    {
        if (format.format())
            writeLog(stringWithFormat(*format.format(), args...), format.line());
    }

private:
    static void writeLog(const std::string& message, unsigned line);
};
