#pragma once

// Registers the settings rows' cells under their names, and the kit's with them. Runs once; any
// thread. The framework calls it when it starts, through the screens that show these rows.
void registerBaseViewClasses();
