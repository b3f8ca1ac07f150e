#pragma once

// The system's major version, read once per process.
long majorVersion();
bool isIOS7();
