#pragma once

// Registers the store's entity classes and the measurement records, and the classes of the
// libraries the device core builds on. Runs once; any thread; the hub, the store and the
// measurement queue call it when they are made.
void registerQVDeviceManagerClasses();
