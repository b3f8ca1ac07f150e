#pragma once

#include "foundation/Value.h"

#include <string>

// The user's profile, as the host sends it with updateUserInfo.
struct QVBluetoothUIUserInfo {
    long long id { 0 };
    std::string name;
    std::string headImg;
    long long sex { 0 };
    std::string birthday;
    double height { 0 };
    double waist { 0 };
    long long lengthUnit { 0 };
    long long weightUnit { 0 };

    // Every field under its own name; whole heights and waists as integers.
    Value toJSON() const;
};
