#pragma once

// The value of a hexadecimal digit, either case; -1 for any other character.
constexpr int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Whether the character is one of the decimal digits 0-9, whatever the locale.
constexpr bool isDecimalDigit(char c)
{
    return c >= '0' && c <= '9';
}
