#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The host's own texts, in the language the framework speaks, so that a screen shows one
// language. A text is found by its English wording; "{name}" in it is replaced by the value
// given for name. A text the table lacks stays as it is.
std::string demoText(std::string_view english, const std::vector<std::pair<std::string_view, std::string>>& values = {});

// The same, in the given language ("en", "zh-Hans", "zh-Hant", "ko", "ru" or "uk").
std::string demoTextIn(std::string_view language, std::string_view english, const std::vector<std::pair<std::string_view, std::string>>& values = {});

// The parts in one line, for a step's report: "a, b, c".
std::string joined(const std::vector<std::string>& parts, const char* separator = ", ");
