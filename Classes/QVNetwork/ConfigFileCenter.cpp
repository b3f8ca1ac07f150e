/*
 * Turns a configuration name into the path of a JSON file in one of two folders, and reads,
 * writes, deletes and lists such files. Reading by name tries the user folder before the default
 * one, while writing, deleting and listing touch the user folder alone. An empty folder setting
 * makes lookups there find nothing and writes fail. No contents are kept in memory, so a read goes
 * back to the file.
 */
#include "QVNetwork/ConfigFileCenter.h"

#include "foundation/Data.h"
#include "foundation/NSBundle.h"
#include "foundation/NSFileManager.h"
#include "foundation/NSPathUtilities.h"
#include "foundation/NSString.h"

ConfigFileCenter::ConfigFileCenter()
    : ConfigFileCenter(NSBundle::mainBundle()->resourcePath() + "/config", NSHomeDirectory() + "/Library/Caches/UserConfig")
{
}

ConfigFileCenter::ConfigFileCenter(std::string defaultConfigDir, std::string configDir)
    : m_defaultConfigDir(std::move(defaultConfigDir))
    , m_configDir(std::move(configDir))
{
}

std::optional<std::string> ConfigFileCenter::filePath(const std::string& folder, const std::string& name)
{
    // Without this check an empty folder would give a path from the root, such as
    // "/protocol/x.json".
    if (folder.empty())
        return std::nullopt;
    return folder + "/" + name + ".json";
}

std::optional<std::string> ConfigFileCenter::readFile(const std::optional<std::string>& path)
{
    if (!path)
        return std::nullopt;
    auto data = Data::dataWithContentsOfFile(*path);
    return data ? data->utf8String() : std::nullopt;
}

std::optional<std::string> ConfigFileCenter::readDefaultConfigWithName(const std::string& name) const
{
    return readFile(filePath(m_defaultConfigDir, name));
}

std::optional<std::string> ConfigFileCenter::readUserConfigWithName(const std::string& name) const
{
    return readFile(filePath(m_configDir, name));
}

std::optional<std::string> ConfigFileCenter::readConfigWithName(const std::string& name) const
{
    // Only the presence of text counts, not whether it parses: a user copy with broken JSON still
    // hides the default.
    if (auto user = readUserConfigWithName(name))
        return user;
    return readDefaultConfigWithName(name);
}

bool ConfigFileCenter::createConfigDirWithPath(const std::string& filePath)
{
    if (!hasSuffix(filePath, ".json"))
        return false;
    // Cuts at the last slash, so "/c/protocol/x.json" gives "/c/protocol".
    auto folder = filePath.substr(0, filePath.rfind('/'));
    auto& files = NSFileManager::defaultManager();
    return files.fileExistsAtPath(folder) || files.createDirectoryAtPath(folder, true);
}

bool ConfigFileCenter::writeUserConfig(const std::string& text, const std::string& name) const
{
    auto path = filePath(m_configDir, name);
    if (!path)
        return false;
    // A file that exists already has its folder, so the folder is made only for a new file.
    if (!NSFileManager::defaultManager().fileExistsAtPath(*path) && !createConfigDirWithPath(*path))
        return false;
    return Data::dataWithString(text).writeToFile(*path, true);
}

void ConfigFileCenter::deleteConfigWithName(const std::string& name) const
{
    // Only the user copy is removed, so a later read of the name falls back on the default.
    auto path = filePath(m_configDir, name);
    if (path && NSFileManager::defaultManager().fileExistsAtPath(*path))
        NSFileManager::defaultManager().removeItemAtPath(*path);
}

bool ConfigFileCenter::isDefaultConfigExist(const std::string& name) const
{
    auto path = filePath(m_defaultConfigDir, name);
    return path && NSFileManager::defaultManager().fileExistsAtPath(*path);
}

bool ConfigFileCenter::isUserConfigExist(const std::string& name) const
{
    auto path = filePath(m_configDir, name);
    return path && NSFileManager::defaultManager().fileExistsAtPath(*path);
}

bool ConfigFileCenter::isConfigExist(const std::string& name) const
{
    return isUserConfigExist(name) || isDefaultConfigExist(name);
}

std::size_t ConfigFileCenter::countOfConfig() const
{
    if (m_configDir.empty())
        return 0;
    // Subfolders count as entries too: after writing "protocol/x" the folder "protocol" adds one,
    // not the file inside it.
    auto names = NSFileManager::defaultManager().contentsOfDirectoryAtPath(m_configDir);
    return names ? names->size() : 0;
}

std::optional<std::string> ConfigFileCenter::getConfigNameAtIndex(std::size_t index) const
{
    if (m_configDir.empty())
        return std::nullopt;
    // The folder is listed anew on each call, so an index taken from an earlier countOfConfig may
    // be past the end by now. The entry comes back with its extension, while the other methods
    // take names without ".json".
    auto names = NSFileManager::defaultManager().contentsOfDirectoryAtPath(m_configDir);
    if (!names || index >= names->size())
        return std::nullopt;
    return (*names)[index];
}
