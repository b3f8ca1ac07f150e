#pragma once

#include "foundation/Value.h"

#include <initializer_list>
#include <string_view>
#include <vector>

// Row dictionaries between the server's form and the store's: the server names the delete mark
// "deleted", the store "isDelete"; the store keeps MAC addresses and broadcast ids upper-cased.
class QVServerRows {
public:
    // The objects of a list; a single dictionary counts as a list of one; anything else is empty.
    static std::vector<Value> listOf(const Value& value);

    // A server row for the store: "deleted" becomes "isDelete", and a synced row is marked so.
    static Value rowFromServer(const Value& row, bool synced);
    // A server device row for the store: as rowFromServer (synced), with "mac" and
    // "broadcastId" each standing in for the other when empty, both upper-cased ("" when both
    // are empty).
    static Value deviceFromServer(const Value& device);

    // A store row for the server: "isDelete" becomes "deleted"; the dropped keys are removed.
    static Value rowToServer(const Value& row, std::initializer_list<std::string_view> dropped);
};
