#pragma once

#include <cstddef>
#include <string_view>

// Walks JSON text outside its strings, telling the visitor each structural character ('[',
// '{', ']', '}', ',') and where it stands; false when the visitor stops. Strings are skipped
// whole, escapes included; *stringsClose tells whether the last one closed.
template<typename Visitor>
bool walkJSONStructure(std::string_view text, Visitor&& visit, bool* stringsClose = nullptr)
{
    bool inString = false;
    bool escaped = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
            inString = true;
        else if ((c == '[' || c == '{' || c == ']' || c == '}' || c == ',') && !visit(i, c))
            return false;
    }
    if (stringsClose)
        *stringsClose = !inString;
    return true;
}
