#pragma once

#include "foundation/Value.h"

#include <optional>
#include <string>

// One group of the catalogue, with its products left as the catalogue gives them.
struct QVProductInfoPage {
    Value productType;
    std::optional<std::string> highlightImageUrl;
    std::optional<std::string> noHighlightImageUrl;
    std::optional<std::string> productTypeName;
    Value iotDisplayProducts;

    // Nothing for anything but a dictionary.
    static std::optional<QVProductInfoPage> initWithDict(const Value& dictionary);
};
