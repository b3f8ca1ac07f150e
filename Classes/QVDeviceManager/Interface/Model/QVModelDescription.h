#pragma once

#include "foundation/Value.h"

#include <string>

// A dictionary written the way the platform describes one: keys sorted, one "key = value;"
// line each, texts quoted unless they are plain words.
std::string QVModelDescription(const Value& dictionary);
