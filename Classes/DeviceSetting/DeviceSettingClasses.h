#pragma once

// Registers the setting screens under their class names, once; the device detail screen opens
// them by name.
void registerDeviceSettingClasses();
