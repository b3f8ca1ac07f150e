/*
 * Prints the float's shortest round-trip text and parses that as a double: 0.1f gives 0.1, not
 * 0.10000000149011612.
 */
#include "YYModelValueCoder.h"

#include <charconv>

double yy_shortestDoubleOfFloat(float value)
{
    char buffer[32];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    double widened = value;
    if (error != std::errc())
        return widened;
    std::from_chars(buffer, end, widened);
    return widened;
}
