#pragma once

// Registers the kit's classes under their names, and the view toolkit's with them. Runs once;
// any thread. Every base screen calls it when it is made; the framework calls it when it starts.
void registerQVBluetoothUIKitClasses();
