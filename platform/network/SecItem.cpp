/*
 * Adds, finds, changes and deletes generic password items described by attribute dictionaries.
 * Each call first has checkClass pass its dictionary, then works in a lambda given to
 * Keychain::transact, which hands it the item list and a flag to set when the list was altered.
 * Arguments are checked before the transaction, so a malformed call never gets as far as the
 * items.
 */
#include "network/SecItem.h"

#include "network/Keychain.h"

#include <algorithm>
#include <memory>
#include <optional>

namespace {

// A value of another type counts as absent, just like a missing key.
std::optional<std::string> textOf(const SecDictionary& dictionary, const char* key)
{
    auto it = dictionary.find(key);
    if (it == dictionary.end())
        return std::nullopt;
    if (auto* text = std::get_if<std::string>(&it->second))
        return *text;
    return std::nullopt;
}

bool flagOf(const SecDictionary& dictionary, const char* key)
{
    auto it = dictionary.find(key);
    return it != dictionary.end() && std::holds_alternative<bool>(it->second) && std::get<bool>(it->second);
}

// Only generic passwords are kept; a query without a class is a caller's mistake.
OSStatus checkClass(const SecDictionary& dictionary)
{
    auto itemClass = textOf(dictionary, kSecClass);
    if (!itemClass)
        return errSecParam;
    return *itemClass == kSecClassGenericPassword ? errSecSuccess : errSecUnimplemented;
}

// Needs a query that has passed checkClass, since the class is dereferenced unchecked. A service
// or account left out matches any value: a query with the class alone matches every item of that
// class, and SecItemDelete would then remove them all.
bool matches(const KeychainItem& item, const SecDictionary& query)
{
    auto service = textOf(query, kSecAttrService);
    auto account = textOf(query, kSecAttrAccount);
    return item.itemClass == *textOf(query, kSecClass) && (!service || item.service == *service) && (!account || item.account == *account);
}

Keychain keychain()
{
    return Keychain(Keychain::defaultPath());
}

} // namespace

OSStatus SecItemAdd(const SecDictionary& attributes)
{
    if (auto status = checkClass(attributes); status != errSecSuccess)
        return status;
    // Attributes left out get a fallback value, so two adds with the same service and no account
    // collide as duplicates.
    KeychainItem added { *textOf(attributes, kSecClass), textOf(attributes, kSecAttrService).value_or(""),
        textOf(attributes, kSecAttrAccount).value_or(""), textOf(attributes, kSecAttrAccessible).value_or(kSecAttrAccessibleWhenUnlocked), {} };
    if (auto it = attributes.find(kSecValueData); it != attributes.end()) {
        auto* data = std::get_if<Data>(&it->second);
        if (!data)
            return errSecParam;
        added.data = *data;
    }
    return keychain().transact([&](std::vector<KeychainItem>& items, bool& changed) {
        // Class, service and account make up an item's identity; data and accessibility don't.
        // Adding a known account with a new password is therefore refused, and SecItemUpdate is
        // the way to change it.
        bool duplicate = std::any_of(items.begin(), items.end(), [&](const KeychainItem& item) {
            return item.itemClass == added.itemClass && item.service == added.service && item.account == added.account;
        });
        if (duplicate)
            return errSecDuplicateItem;
        items.push_back(added);
        changed = true;
        return errSecSuccess;
    });
}

OSStatus SecItemCopyMatching(const SecDictionary& query, Data* result)
{
    if (auto status = checkClass(query); status != errSecSuccess)
        return status;
    bool returnData = flagOf(query, kSecReturnData);
    // Data can be returned for one item only, which is also the limit assumed when none is given.
    // Without kSecReturnData the call just tells whether an item exists, and result may be null.
    if (returnData && (!result || textOf(query, kSecMatchLimit).value_or(kSecMatchLimitOne) != kSecMatchLimitOne))
        return errSecParam;
    return keychain().transact([&](std::vector<KeychainItem>& items, bool&) {
        // When several items match, the first in list order is taken. If there is none, result is
        // left untouched.
        auto found = std::find_if(items.begin(), items.end(), [&](const KeychainItem& item) { return matches(item, query); });
        if (found == items.end())
            return errSecItemNotFound;
        if (returnData)
            *result = found->data;
        return errSecSuccess;
    });
}

OSStatus SecItemUpdate(const SecDictionary& query, const SecDictionary& attributesToUpdate)
{
    if (auto status = checkClass(query); status != errSecSuccess)
        return status;
    // Stays nullopt when no data is given, so that an update of other attributes keeps the stored
    // data, while an empty Data does replace it.
    std::optional<Data> data;
    if (auto it = attributesToUpdate.find(kSecValueData); it != attributesToUpdate.end()) {
        auto* bytes = std::get_if<Data>(&it->second);
        if (!bytes)
            return errSecParam;
        data = *bytes;
    }
    return keychain().transact([&](std::vector<KeychainItem>& items, bool& changed) {
        // Every matching item is updated, not just the first.
        for (auto& item : items) {
            if (!matches(item, query))
                continue;
            if (data)
                item.data = *data;
            if (auto accessible = textOf(attributesToUpdate, kSecAttrAccessible))
                item.accessible = *accessible;
            if (auto service = textOf(attributesToUpdate, kSecAttrService))
                item.service = *service;
            if (auto account = textOf(attributesToUpdate, kSecAttrAccount))
                item.account = *account;
            changed = true;
        }
        // A match sets changed even if the new values equal the old, so it doubles as the sign
        // that something was found. This relies on the flag coming in false.
        return changed ? errSecSuccess : errSecItemNotFound;
    });
}

OSStatus SecItemDelete(const SecDictionary& query)
{
    if (auto status = checkClass(query); status != errSecSuccess)
        return status;
    return keychain().transact([&](std::vector<KeychainItem>& items, bool& changed) {
        auto removed = std::erase_if(items, [&](const KeychainItem& item) { return matches(item, query); });
        changed = removed > 0;
        return changed ? errSecSuccess : errSecItemNotFound;
    });
}
