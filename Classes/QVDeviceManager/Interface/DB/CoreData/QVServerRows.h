#pragma once

#include "foundation/Value.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The rows of a server list, in place.
using QVServerRowList = std::vector<std::reference_wrapper<const Value>>;

// Row dictionaries between the server's form and the store's: the server names the delete mark
// "deleted", the store "isDelete"; the store keeps MAC addresses and broadcast ids in the form
// QVMacAddress gives them.
class QVServerRows {
public:
    // The objects of a list, by reference into it; a single dictionary counts as a list of one;
    // anything else is empty.
    static QVServerRowList listOf(const Value& value);
    // Whether the value is what listOf reads whole: null, one dictionary, or a list of them.
    static bool isRowList(const Value& value);

    // A server row for the store: "deleted" becomes "isDelete", and a synced row is marked so.
    static Value rowFromServer(const Value& row, bool synced);
    // A server device row for the store: as rowFromServer (synced), with "mac" and
    // "broadcastId" each standing in for the other when empty, both as QVMacAddress texts (""
    // when both are empty).
    static Value deviceFromServer(const Value& device);
    // The store's "mac" and "broadcastId" of a server device row, as deviceFromServer gives them.
    static std::pair<std::string, std::string> macAndBroadcastId(const Value& device);

    // A store row for the server: "isDelete" becomes "deleted"; the dropped keys are removed.
    static Value rowToServer(const Value& row, std::initializer_list<std::string_view> dropped);
};
