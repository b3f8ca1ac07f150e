#pragma once

#include <string_view>

// The data pages' texts in the languages the app offers (en, zh-Hans, zh-Hant, ko, ru, uk),
// as one JSON object from language to key to text. "{n}" in a text stands for a number or
// a name filled in by the page.
class DataPageTexts {
public:
    static std::string_view json();
};
