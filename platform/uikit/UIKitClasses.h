#pragma once

// Registers the view toolkit's classes under their names (cells registered by class name,
// appearance containers, the table's edit control). Runs once; any thread. Every view calls it
// when it is made, so a program that shows anything finds them all.
void registerUIKitClasses();
