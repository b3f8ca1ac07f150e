#pragma once

#include "runtime/ClassRegistry.h"

// The setting class for a setting-type code, or null for a code the framework has no class
// for. Make an object with make() and reach its fields through JXDeviceSettingProtocol or
// the concrete class.
const ClassInfo* jx_deviceSettingClass(unsigned settingType);
