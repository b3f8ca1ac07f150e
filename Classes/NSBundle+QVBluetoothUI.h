#pragma once

#include "foundation/NSBundle.h"

#include <memory>
#include <optional>
#include <string>

// Every user-visible text and picture of the framework comes from its resource bundle,
// "QVBluetoothUI.bundle", in the language folder chosen from the language code of
// QVBluetoothUIUIConfig::defaultConfig(), else the device's first preferred language. The
// choice is made again at every lookup, so a language set at any time reaches every text.
// Pictures are looked up through NSBundle+QVBluetoothUIImage.h of the UI kit.

// Found once per process; null when it is found nowhere.
std::shared_ptr<NSBundle> qv_BluetoothUIBundle();
// The folder of currentLanguage(), kept once found; while absent, every call looks again.
std::shared_ptr<NSBundle> qv_BluetoothUIBundleLproj();
// "en", "zh-Hans", "zh-Hant", "ko", "ru" or "uk", by prefix of the language code.
std::string currentLanguage();
// True when the language code begins with "zh".
bool isLanguageCN();
// The text of the key in table "QVBluetoothUIPlist": the key itself when the table lacks it,
// nullopt when the language folder is missing.
std::optional<std::string> qv_localizedStringForKey(const std::string& key);
std::optional<std::string> qv_bluetoothPlistPathWihtName(const std::string& name);
