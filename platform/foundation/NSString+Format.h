#pragma once

#include "foundation/FormatArgument.h"

#include <array>
#include <span>
#include <string>
#include <string_view>

// printf-style formatting with the platform's conversions, over typed arguments:
// %@ (any argument: texts, "(null)" for nil, numbers), %s, %d %i %u %x %X %o %c %C with the
// length modifiers hh h l ll q z t j, %f %F %e %E %g %G %a %A, %%, flags "-+ #0", width,
// precision, "*", and positional arguments ("%1$d"). A conversion whose argument is missing
// prints nothing; an unknown conversion is copied as it stands. Numbers are always written
// with "." as the decimal point, whatever the process locale.
std::string stringWithFormatArguments(std::string_view format, std::span<const FormatArgument> arguments);

template<typename... Args>
std::string stringWithFormat(std::string_view format, const Args&... args)
{
    const std::array<FormatArgument, sizeof...(Args)> arguments { FormatArgument(args)... };
    return stringWithFormatArguments(format, arguments);
}
