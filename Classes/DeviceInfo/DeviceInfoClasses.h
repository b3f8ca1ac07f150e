#pragma once

// Registers the device list, its cell and the device detail screen under their names, and the
// settings rows' cells and the setting screens with them. Runs once; any thread. The framework
// calls it when it starts.
void registerDeviceInfoClasses();
