/*
 * Turns the profile into a JSON value in which whole measurements appear as integers.
 */
#include "QVBluetoothUIUserInfo.h"

#include <cmath>

namespace {

// 170.0 becomes 170 while 170.5 stays a double; the 9e15 bound keeps the cast within long long.
Value number(double value)
{
    double whole = 0;
    if (std::modf(value, &whole) == 0 && std::abs(whole) < 9e15)
        return static_cast<long long>(whole);
    return value;
}

} // namespace

Value QVBluetoothUIUserInfo::toJSON() const
{
    return {
        { "id", id },
        { "name", name },
        { "headImg", headImg },
        { "sex", sex },
        { "birthday", birthday },
        { "height", number(height) },
        { "waist", number(waist) },
        { "lengthUnit", lengthUnit },
        { "weightUnit", weightUnit },
    };
}
