/*
 * Finds the framework's texts and property lists in its resource bundle. A text lookup goes from
 * the language code to a supported language, then to that language's folder and its strings table.
 * Opened folders are shared between threads through a locked map. Property lists are looked up in
 * the bundle itself, without the language step.
 */
#include "NSBundle+QVBluetoothUI.h"

#include "QVBluetoothUIUIConfig.h"
#include "foundation/NSLocale.h"
#include "foundation/NSString.h"

#include <map>
#include <mutex>

namespace {

constexpr const char* kResourceBundleName = "QVBluetoothUI";
constexpr const char* kStringsTable = "QVBluetoothUIPlist";

// The folders found, by language: a language the host sets after the first text was shown
// still reaches every later text, and a switch back reads no table again.
std::mutex s_languageBundlesMutex;
std::map<std::string, std::shared_ptr<NSBundle>> s_languageBundles;

std::optional<std::string> languageCode()
{
    // A configured code wins even when it is an empty string, which currentLanguage then turns
    // into "en".
    if (std::optional<std::string> configured = QVBluetoothUIUIConfig::defaultConfig().languageCode())
        return configured;
    std::vector<std::string> preferred = NSLocale::preferredLanguages();
    if (preferred.empty())
        return std::nullopt;
    return preferred.front();
}

}

std::shared_ptr<NSBundle> qv_BluetoothUIBundle()
{
    // The search runs once, on the first call, and a null result is kept for the rest of the
    // process too.
    static const std::shared_ptr<NSBundle> s_bundle = [] {
        // Every class lives in the one program, so the framework's bundle is the main bundle.
        std::optional<std::string> path = NSBundle::mainBundle()->pathForResource(kResourceBundleName, "bundle");
        return path ? NSBundle::bundleWithPath(*path) : nullptr;
    }();
    return s_bundle;
}

std::shared_ptr<NSBundle> qv_BluetoothUIBundleLproj()
{
    std::shared_ptr<NSBundle> bundle = qv_BluetoothUIBundle();
    std::string language = currentLanguage();
    if (!bundle)
        return nullptr;
    // Held during both the search and the opening, so two threads asking for the same language do
    // not open its folder twice.
    std::lock_guard lock(s_languageBundlesMutex);
    if (auto found = s_languageBundles.find(language); found != s_languageBundles.end())
        return found->second;
    std::optional<std::string> path = bundle->pathForResource(language, "lproj");
    std::shared_ptr<NSBundle> opened = path ? NSBundle::bundleWithPath(*path) : nullptr;
    if (opened)
        s_languageBundles.emplace(language, opened);
    return opened;
}

std::string currentLanguage()
{
    std::string code = languageCode().value_or("");
    if (hasPrefix(code, "en"))
        return "en";
    // "zh-Hans-CN" gives "zh-Hans", while a Chinese code without "Hans", such as "zh-TW", gives
    // "zh-Hant".
    if (hasPrefix(code, "zh"))
        return containsString(code, "Hans") ? "zh-Hans" : "zh-Hant";
    for (const char* language : { "ko", "ru", "uk" }) {
        if (hasPrefix(code, language))
            return language;
    }
    // An unsupported language such as "fr-FR", or no language at all, falls back to English.
    return "en";
}

bool isLanguageCN()
{
    // Tests the raw code rather than currentLanguage, so simplified and traditional Chinese both
    // count.
    return hasPrefix(languageCode().value_or(""), "zh");
}

std::optional<std::string> qv_localizedStringForKey(const std::string& key)
{
    std::shared_ptr<NSBundle> language = qv_BluetoothUIBundleLproj();
    if (!language)
        return std::nullopt;
    return language->localizedStringForKey(key, "", kStringsTable);
}

std::optional<std::string> qv_bluetoothPlistPathWihtName(const std::string& name)
{
    std::shared_ptr<NSBundle> bundle = qv_BluetoothUIBundle();
    return bundle ? bundle->pathForResource(name, "plist") : std::nullopt;
}
