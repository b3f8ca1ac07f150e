#pragma once

// Registers the reply classes that request maps name. Runs once; any thread; the client calls
// it when it starts.
void registerQVNetworkClasses();
