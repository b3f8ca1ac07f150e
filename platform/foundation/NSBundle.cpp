/*
 * Finds resources in a folder and texts in its strings tables, choosing among language folders by
 * the user's preferences. A text lookup goes from localizedStringForKey to table, which asks
 * pathForResource for the file; that tries the folder itself and then the languages listed by
 * preferredLocalizations. The info dictionary and the list of languages are read once on first
 * use, and tables are cached by name and language order, so later changes on disk to what was read
 * go unnoticed. Those caches are guarded, which lets const methods fill them from several threads.
 */
#include "foundation/NSBundle.h"

#include "foundation/NSLocale.h"
#include "foundation/NSPropertyListSerialization.h"
#include "foundation/NSString.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <unordered_map>

namespace fs = std::filesystem;

// The checkout's resources folder, written into the build.
const char* checkoutResourcesDirectory();

namespace {

std::string mainBundlePath()
{
    // A variable that is set but empty counts as unset, and the next source is tried.
    if (const char* resources = std::getenv("QV_RESOURCES"); resources && *resources)
        return resources;
    if (const char* source = std::getenv("QV_SOURCE_DIR"); source && *source)
        return std::string(source) + "/resources";
    return checkoutResourcesDirectory();
}

bool isFile(const fs::path& path)
{
    std::error_code error;
    return fs::is_regular_file(path, error);
}

std::string fileName(const std::string& name, const std::string& type)
{
    if (type.empty())
        return name;
    return type.front() == '.' ? name + type : name + "." + type;
}

// "zh-Hans-CN" matches "zh-Hans-CN", then "zh-Hans", then "zh"; "_" and "-" are the same.
std::optional<std::string> bestMatch(const std::string& preferred, const std::vector<std::string>& available)
{
    auto normalized = [](std::string tag) {
        std::replace(tag.begin(), tag.end(), '_', '-');
        return lowercaseString(tag);
    };
    std::string candidate = normalized(preferred);
    while (!candidate.empty()) {
        for (const std::string& language : available) {
            // The comparison is on whole tags, so a preferred "en" does not pick "en-GB". The
            // folder's own spelling is returned, since it becomes part of a path.
            if (normalized(language) == candidate)
                return language;
        }
        std::size_t dash = candidate.rfind('-');
        if (dash == std::string::npos)
            break;
        candidate.resize(dash);
    }
    return std::nullopt;
}

}

std::shared_ptr<NSBundle> NSBundle::mainBundle()
{
    // The path is worked out on the first call; changing the environment afterwards has no effect.
    static const auto s_main = std::make_shared<NSBundle>(mainBundlePath());
    return s_main;
}

std::shared_ptr<NSBundle> NSBundle::bundleForClass(const std::type_info&)
{
    return mainBundle();
}

std::shared_ptr<NSBundle> NSBundle::bundleWithPath(const std::string& path)
{
    std::error_code error;
    if (path.empty() || !fs::is_directory(path, error))
        return nullptr;
    // Different spellings of one folder, such as "a/./c" and "a/c", must give the same key to
    // share one bundle.
    std::string key = fs::weakly_canonical(path, error).string();
    if (error)
        key = path;
    static std::mutex s_mutex;
    // The map is not freed, so the bundles in it stay alive while the program shuts down.
    static auto* s_bundles = new std::unordered_map<std::string, std::shared_ptr<NSBundle>>;
    std::lock_guard lock(s_mutex);
    auto& bundle = (*s_bundles)[key];
    if (!bundle)
        bundle = std::make_shared<NSBundle>(path);
    return bundle;
}

std::shared_ptr<NSBundle> NSBundle::bundleWithURL(const NSURL& url)
{
    return url.isFileURL() ? bundleWithPath(url.path()) : nullptr;
}

NSBundle::NSBundle(std::string path)
    : m_path(std::move(path))
{
    // The size test keeps "/" itself from being stripped to nothing.
    while (m_path.size() > 1 && m_path.back() == '/')
        m_path.pop_back();
}

std::string NSBundle::executablePath()
{
    std::error_code error;
    fs::path executable = fs::read_symlink("/proc/self/exe", error);
    return error ? std::string() : executable.string();
}

const Value& NSBundle::infoDictionary() const
{
    // A failed read is remembered as an empty object and not tried again.
    std::call_once(m_infoOnce, [this] {
        m_info = NSPropertyListSerialization::dictionaryWithContentsOfFile(m_path + "/Info.plist").value_or(Value::object());
    });
    return m_info;
}

Value NSBundle::objectForInfoDictionaryKey(const std::string& key) const
{
    return valueForKey(infoDictionary(), key);
}

std::optional<std::string> NSBundle::bundleIdentifier() const
{
    return stringForKey(infoDictionary(), "CFBundleIdentifier");
}

std::optional<std::string> NSBundle::pathForResource(const std::string& name, const std::string& type, const std::string& subfolder) const
{
    // Two dots are refused wherever they stand, so a name like "a..b" is not found either.
    if (name.empty() || name.find("..") != std::string::npos || subfolder.find("..") != std::string::npos)
        return std::nullopt;
    fs::path relative = subfolder.empty() ? fs::path(fileName(name, type)) : fs::path(subfolder) / fileName(name, type);
    fs::path direct = fs::path(m_path) / relative;
    std::error_code error;
    // A folder is accepted here, but inside a language folder just a regular file.
    if (isFile(direct) || fs::is_directory(direct, error))
        return direct.string();
    for (const std::string& language : preferredLocalizations()) {
        fs::path localized = fs::path(m_path) / (language + ".lproj") / relative;
        if (isFile(localized))
            return localized.string();
    }
    return std::nullopt;
}

std::optional<NSURL> NSBundle::URLForResource(const std::string& name, const std::string& extension, const std::string& subfolder) const
{
    std::optional<std::string> path = pathForResource(name, extension, subfolder);
    if (!path)
        return std::nullopt;
    return NSURL::fileURLWithPath(*path);
}

std::vector<std::string> NSBundle::pathsForResourcesOfType(const std::string& type, const std::string& subfolder) const
{
    std::vector<std::string> paths;
    std::string extension = !type.empty() && type.front() == '.' ? type.substr(1) : type;
    std::error_code error;
    // A folder that cannot be opened sets error, so the loop does not start and the list is empty.
    for (fs::directory_iterator it(fs::path(m_path) / subfolder, error), end; !error && it != end; it.increment(error)) {
        if (extension.empty() || pathExtension(it->path().filename().string()) == extension)
            paths.push_back(it->path().string());
    }
    // Directory order is unspecified; sorting makes the result repeatable.
    std::sort(paths.begin(), paths.end());
    return paths;
}

std::vector<std::string> NSBundle::localizations() const
{
    std::call_once(m_localizationsOnce, [this] {
        for (const std::string& path : pathsForResourcesOfType("lproj"))
            m_localizations.push_back(stringByDeletingPathExtension(lastPathComponent(path)));
    });
    return m_localizations;
}

std::vector<std::string> NSBundle::preferredLocalizations() const
{
    std::vector<std::string> available = localizations();
    std::vector<std::string> preferred;
    for (const std::string& language : NSLocale::preferredLanguages()) {
        std::optional<std::string> match = bestMatch(language, available);
        // Two preferences can reach the same folder: "en-US" and "en-GB" can both shorten to "en",
        // which is then listed once.
        if (match && std::find(preferred.begin(), preferred.end(), *match) == preferred.end())
            preferred.push_back(*match);
    }
    // The development languages stand behind the user's choice.
    for (const char* fallback : { "Base", "en" }) {
        auto it = std::find(available.begin(), available.end(), fallback);
        if (it != available.end() && std::find(preferred.begin(), preferred.end(), *it) == preferred.end())
            preferred.push_back(*it);
    }
    return preferred;
}

const StringsTable* NSBundle::table(const std::string& name) const
{
    // The key holds the name and the languages in order, so a changed preference gets an entry of
    // its own. Entries are not erased and map nodes do not move, which keeps returned pointers
    // valid while the bundle lives.
    std::string key = name;
    for (const std::string& language : preferredLocalizations())
        key += "\n" + language;
    std::lock_guard lock(m_tablesMutex);
    auto it = m_tables.find(key);
    if (it == m_tables.end()) {
        std::optional<std::string> path = pathForResource(name, "strings");
        std::optional<StringsTable> table;
        if (path)
            table = StringsTable::tableWithContentsOfFile(*path);
        // A failed search is stored as an empty optional, so the disk is not searched again for
        // it.
        it = m_tables.emplace(key, std::move(table)).first;
    }
    return it->second ? &*it->second : nullptr;
}

std::string NSBundle::localizedStringForKey(const std::string& key, const std::string& value, const std::string& tableName) const
{
    const StringsTable* strings = table(tableName.empty() ? "Localizable" : tableName);
    if (strings) {
        if (const std::string* text = strings->textForKey(key))
            return *text;
    }
    return value.empty() ? key : value;
}
