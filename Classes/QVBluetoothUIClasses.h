#pragma once

// Registers every class of the framework that is looked up by name, with those of the libraries
// it links. Runs once; any thread; initWithConfig calls it before anything else.
void registerQVBluetoothUIClasses();
