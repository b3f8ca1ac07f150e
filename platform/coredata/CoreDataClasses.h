#pragma once

// Registers the store's own classes under their names (the plain managed object that entities
// without a class of their own use). Runs once; any thread; every context calls it.
void registerCoreDataClasses();
