#pragma once

#include "uikit/UIDevice.h"

#include <cstdlib>

// What the HUD's look depends on in the system it runs on.
struct QVWProgressHUDSystem {
    // Systems from 13 on have the label colour, the large spinner and the material blurs.
    static bool hasSystemMaterials() { return std::atof(UIDevice::currentDevice().systemVersion().c_str()) >= 13; }
};
