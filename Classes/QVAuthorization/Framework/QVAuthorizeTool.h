#pragma once

#include "foundation/Value.h"

#include <string>

// The tenant login's signature.
class QVAuthorizeTool {
public:
    // MD5 (upper-case hex) of the dictionary's values, sorted as texts and joined; the keys
    // play no part.
    static std::string generateSignWithDiction(const Value& dictionary);
    static std::string md5(const std::string& text);
};
