#pragma once

#include <string>

// Layout problems (conflicting or malformed constraints) are reported here and never thrown.
void layoutLog(const std::string& message);
