#include "QVDeviceManager/Interface/DB/CoreData/QVServerRows.h"

#include "foundation/NSString.h"

namespace {

void moveKey(Value& row, const char* from, const char* to)
{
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

std::vector<Value> QVServerRows::listOf(const Value& value)
{
    std::vector<Value> rows;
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
    std::string mac = nonEmptyText(copy, "mac");
    std::string broadcastId = nonEmptyText(copy, "broadcastId");
    copy["mac"] = uppercaseString(mac.empty() ? broadcastId : mac);
    copy["broadcastId"] = uppercaseString(broadcastId.empty() ? mac : broadcastId);
    return copy;
}

Value QVServerRows::rowToServer(const Value& row, std::initializer_list<std::string_view> dropped)
{
    Value copy = row.is_object() ? row : Value::object();
    moveKey(copy, "isDelete", "deleted");
    for (std::string_view key : dropped)
        copy.erase(std::string(key));
    return copy;
}
