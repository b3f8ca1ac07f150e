/*
 * Turns each entry into text, collects the results in a map for the key order, then joins them;
 * anything but a dictionary gives only the two braces.
 */
#include "QVDeviceManager/Interface/Model/QVModelDescription.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace {

std::string describeText(const std::string& text)
{
    // Empty text is tested apart because all_of is true for an empty range, and it has to come out
    // as a pair of quotes.
    bool plain = !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isalnum(c) || c == '_' || c == '.'; });
    if (plain)
        return text;
    std::string quoted = "\"";
    for (char c : text) {
        // A quote or backslash inside the text gets a backslash before it.
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

}

std::string QVModelDescription(const Value& dictionary)
{
    std::map<std::string, std::string> lines;
    if (dictionary.is_object()) {
        for (const auto& [key, value] : dictionary.items())
            lines[key] = value.is_string() ? describeText(value.get<std::string>()) : stringValue(value);
    }
    std::string text = "{\n";
    for (const auto& [key, value] : lines)
        text += "    " + describeText(key) + " = " + value + ";\n";
    return text + "}";
}
