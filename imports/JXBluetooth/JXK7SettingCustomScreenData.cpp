/*
 * Converts the list of shown pages to on/off switches and back. A listPage of {4, 0, 2} is written
 * as 0, 2, 4 switched on, then the other 27 types off, and reads back as {0, 2, 4}.
 */
#include "JXBluetooth/JXK7SettingCustomScreenData.h"

#include <algorithm>
#include <array>

namespace {

// The order in which screen types are offered: time, calories, steps, then 3 to 29.
constexpr std::array<unsigned, 30> s_screenTypeOrder = [] {
    std::array<unsigned, 30> order {};
    order[0] = 0;
    order[1] = 2;
    order[2] = 1;
    for (unsigned type = 3; type < 30; ++type)
        order[type] = type;
    return order;
}();

}

Value JXK7SettingCustomScreenData::toJSON() const
{
    Value shown = Value::array();
    Value hidden = Value::array();
    // Walking the fixed order instead of listPage gives one switch per type even if listPage
    // repeats a number, and leaves out numbers above 29.
    for (unsigned type : s_screenTypeOrder) {
        bool on = std::find(listPage.begin(), listPage.end(), type) != listPage.end();
        (on ? shown : hidden).push_back({ { "type", type }, { "state", on } });
    }
    for (auto& entry : hidden)
        shown.push_back(std::move(entry));
    return { { "content", std::move(shown) } };
}

void JXK7SettingCustomScreenData::setWithJSON(const Value& json)
{
    if (!json.is_object())
        return;
    listPage.clear();
    const Value& content = valueForKey(json, "content");
    if (!content.is_array())
        return;
    for (const auto& entry : content) {
        const Value& state = valueForKey(entry, "state");
        const Value& type = valueForKey(entry, "type");
        // Objects and arrays are ruled out before the value is converted, so a malformed entry is
        // skipped and the rest still count.
        if (state.is_structured() || !boolValue(state) || type.is_null() || type.is_structured())
            continue;
        listPage.push_back(static_cast<unsigned>(integerValue(type)));
    }
}
