/*
 * Translates row dictionaries between the server's key names and the store's, and picks the rows
 * out of a reply's lists. The conversions work on a copy and leave their input untouched, whereas
 * listOf only refers to its input, which must outlive the result.
 */
#include "QVDeviceManager/Interface/DB/CoreData/QVServerRows.h"

#include "QVDeviceManager/Interface/Model/QVMacAddress.h"

#include <algorithm>

namespace {

void moveKey(Value& row, const char* from, const char* to)
{
    // Copied before the erase, which would destroy the value in the row.
    Value moved = valueForKey(row, from);
    row.erase(from);
    if (moved.is_null())
        row.erase(to);
    else
        row[to] = std::move(moved);
}

std::string nonEmptyText(const Value& row, const char* key)
{
    const Value& value = valueForKey(row, key);
    return value.is_null() ? std::string() : stringValue(value);
}

}

QVServerRowList QVServerRows::listOf(const Value& value)
{
    QVServerRowList rows;
    if (value.is_object()) {
        rows.push_back(value);
    } else if (value.is_array()) {
        for (const Value& element : value) {
            if (element.is_object())
                rows.push_back(element);
        }
    }
    return rows;
}

bool QVServerRows::isRowList(const Value& value)
{
    if (value.is_null() || value.is_object())
        return true;
    // An empty list passes, but a single element that is not a dictionary fails the whole list,
    // where listOf would just skip it.
    return value.is_array() && std::all_of(value.begin(), value.end(), [](const Value& element) { return element.is_object(); });
}

Value QVServerRows::rowFromServer(const Value& row, bool synced)
{
    Value copy = row.is_object() ? row : Value::object();
    moveKey(copy, "deleted", "isDelete");
    if (synced)
        copy["syncFlag"] = 1;
    return copy;
}

Value QVServerRows::deviceFromServer(const Value& device)
{
    Value copy = rowFromServer(device, true);
    auto [mac, broadcastId] = macAndBroadcastId(copy);
    copy["mac"] = std::move(mac);
    copy["broadcastId"] = std::move(broadcastId);
    return copy;
}

std::pair<std::string, std::string> QVServerRows::macAndBroadcastId(const Value& device)
{
    std::string mac = nonEmptyText(device, "mac");
    std::string broadcastId = nonEmptyText(device, "broadcastId");
    // Both fallbacks use the texts as received, so with only one of them filled both results come
    // from that one.
    return { QVMacAddress(mac.empty() ? broadcastId : mac).string(), QVMacAddress(broadcastId.empty() ? mac : broadcastId).string() };
}

Value QVServerRows::rowToServer(const Value& row, std::initializer_list<std::string_view> dropped)
{
    Value copy = row.is_object() ? row : Value::object();
    // Renamed before the drops, so a dropped key is matched against the server's names: "deleted"
    // would remove the mark, "isDelete" nothing.
    moveKey(copy, "isDelete", "deleted");
    for (std::string_view key : dropped)
        copy.erase(std::string(key));
    return copy;
}
