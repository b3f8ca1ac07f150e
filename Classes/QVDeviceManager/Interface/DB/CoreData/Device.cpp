/*
 * Turns a stored device row's text attributes into values for callers: a type number, a sorted
 * dial list and a display name. Missing or unreadable text gives 0, an empty list or an empty
 * string.
 */
#include "QVDeviceManager/Interface/DB/CoreData/Device.h"

#include "QVDeviceManager/Interface/Model/ProductProperties.h"
#include "YYModel/NSObject+YYModel.h"

#include <algorithm>

int Device::deviceType() const
{
    auto code = productTypeCode().value_or("");
    // Only a whole decimal number is a code; "5a" or "" are not.
    if (code.empty() || code.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    long long number = integerValue(code);
    if (number >= 1 && number <= 11)
        return static_cast<int>(number);
    // Code 14 is the one that moves: "14" gives 12, while "12" and "13" fall through to 0.
    if (number == 14)
        return 12;
    return 0;
}

std::vector<QVEDialProertyValue> Device::getDialProperties() const
{
    std::vector<QVEDialProertyValue> dials;
    auto records = parseJSON(productProperties().value_or(""));
    if (!records || !records->is_array())
        return dials;
    for (const auto& record : *records) {
        ProductProperties property;
        if (!yy_modelSetWithDictionary(property, record) || property.key != 1)
            continue;
        // The property's value is itself parsed as JSON; an entry that does not fit is left out
        // and the rest are kept.
        QVEDialProertyValue dial;
        if (yy_modelSetWithJSON(dial, property.value))
            dials.push_back(std::move(dial));
    }
    std::stable_sort(dials.begin(), dials.end(), [](const auto& a, const auto& b) { return a.style < b.style; });
    return dials;
}

std::string Device::getSimpleNameStr() const
{
    auto simple = simpleName();
    if (simple && !simple->empty())
        return *simple;
    return name().value_or("");
}
