#pragma once

#include "foundation/NSURL.h"
#include "foundation/StringsTable.h"
#include "foundation/Value.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

// A folder of resources: the main bundle (the resources of the source tree: QV_RESOURCES, else
// $QV_SOURCE_DIR/resources, else the folder the build was configured with) or a bundle
// folder inside it. Info.plist at the top gives the identifier and info values; language
// folders "<lang>.lproj" hold strings tables and localized resources.
class NSBundle {
public:
    static std::shared_ptr<NSBundle> mainBundle();
    // Every class is linked into the one program, so its bundle is the main bundle.
    static std::shared_ptr<NSBundle> bundleForClass(const std::type_info& type);
    template<typename T>
    static std::shared_ptr<NSBundle> bundleForClass() { return bundleForClass(typeid(T)); }
    // Null unless the path is a folder. One object per folder.
    static std::shared_ptr<NSBundle> bundleWithPath(const std::string& path);
    static std::shared_ptr<NSBundle> bundleWithURL(const NSURL& url);

    explicit NSBundle(std::string path);

    const std::string& bundlePath() const { return m_path; }
    const std::string& resourcePath() const { return m_path; }
    NSURL bundleURL() const { return NSURL::fileURLWithPath(m_path); }
    static std::string executablePath();

    const Value& infoDictionary() const;
    Value objectForInfoDictionaryKey(const std::string& key) const;
    std::optional<std::string> bundleIdentifier() const;

    // name may carry its extension when type is empty, and subfolders ("Protocols/List"). The
    // top level (or subfolder) is searched first, then the preferred language folders.
    std::optional<std::string> pathForResource(const std::string& name, const std::string& type, const std::string& subfolder = {}) const;
    std::optional<NSURL> URLForResource(const std::string& name, const std::string& extension, const std::string& subfolder = {}) const;
    // Every file of the type, sorted.
    std::vector<std::string> pathsForResourcesOfType(const std::string& type, const std::string& subfolder = {}) const;

    // Language folders present, without ".lproj"; sorted. Read once: bundles do not change.
    std::vector<std::string> localizations() const;
    // The present languages that best match the user's preferred languages, best first.
    std::vector<std::string> preferredLocalizations() const;

    // The text of key in table ("Localizable" when empty) for the preferred language; a key the
    // table lacks gives value, or the key itself when value is empty. A bundle that is a
    // language folder reads its own tables.
    std::string localizedStringForKey(const std::string& key, const std::string& value, const std::string& table = {}) const;

private:
    // The first readable table of that name, searched like a resource; null when none.
    // Found once per name and language choice.
    const StringsTable* table(const std::string& name) const;

    std::string m_path;
    mutable std::once_flag m_localizationsOnce;
    mutable std::vector<std::string> m_localizations;
    mutable std::once_flag m_infoOnce;
    mutable Value m_info;
    mutable std::mutex m_tablesMutex;
    mutable std::map<std::string, std::optional<StringsTable>> m_tables;
};
