#pragma once

// Registers the add-device flow's screens under their names, and the device list's with them.
// Runs once; any thread. The framework calls it when it starts: the device list opens the flow by
// name, since the flow itself opens the device's detail screen.
void registerDeviceBindClasses();
