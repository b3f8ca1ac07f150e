/*
 * Pairs a key with a sort direction, ascending unless stated otherwise.
 */
#pragma once

#include <string>

struct NSSortDescriptor {
    std::string key;
    bool ascending { true };

    static NSSortDescriptor sortDescriptorWithKey(std::string key, bool ascending) { return { std::move(key), ascending }; }
};
