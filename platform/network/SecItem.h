#pragma once

#include "foundation/Data.h"

#include <cstdint>
#include <map>
#include <string>
#include <variant>

// The platform's keychain calls for generic passwords, kept by Keychain in a file.
using OSStatus = std::int32_t;

inline constexpr OSStatus errSecSuccess = 0;
inline constexpr OSStatus errSecUnimplemented = -4;
inline constexpr OSStatus errSecIO = -36;
inline constexpr OSStatus errSecParam = -50;
inline constexpr OSStatus errSecDuplicateItem = -25299;
inline constexpr OSStatus errSecItemNotFound = -25300;
inline constexpr OSStatus errSecDecode = -26275;

inline constexpr const char* kSecClass = "class";
inline constexpr const char* kSecClassGenericPassword = "genp";
inline constexpr const char* kSecAttrService = "svce";
inline constexpr const char* kSecAttrAccount = "acct";
inline constexpr const char* kSecAttrAccessible = "pdmn";
inline constexpr const char* kSecAttrAccessibleAfterFirstUnlock = "ck";
inline constexpr const char* kSecAttrAccessibleWhenUnlocked = "ak";
inline constexpr const char* kSecValueData = "v_Data";
inline constexpr const char* kSecReturnData = "r_Data";
inline constexpr const char* kSecMatchLimit = "m_Limit";
inline constexpr const char* kSecMatchLimitOne = "m_LimitOne";
inline constexpr const char* kSecMatchLimitAll = "m_LimitAll";

using SecValue = std::variant<std::string, bool, Data>;
using SecDictionary = std::map<std::string, SecValue>;

// Adds an item: kSecClass, kSecAttrService, kSecAttrAccount, kSecAttrAccessible, kSecValueData.
OSStatus SecItemAdd(const SecDictionary& attributes);
// With kSecReturnData true and kSecMatchLimitOne (the default), the first matching item's data.
OSStatus SecItemCopyMatching(const SecDictionary& query, Data* result);
// Changes kSecValueData, kSecAttrAccessible, kSecAttrService or kSecAttrAccount of every match.
OSStatus SecItemUpdate(const SecDictionary& query, const SecDictionary& attributesToUpdate);
// Removes every match.
OSStatus SecItemDelete(const SecDictionary& query);
