#pragma once

// Registers the setting-data classes under their names, the names jx_deviceSettingClass answers
// with. Runs once; any thread. Starting the framework and every look-up by code call it.
void registerJXBluetoothClasses();
