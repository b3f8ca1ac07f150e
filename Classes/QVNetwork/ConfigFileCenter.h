#pragma once

#include <optional>
#include <string>

// Small JSON configuration files by name (a name or a sub-path such as "protocol/x"), stored as
// "<folder>/<name>.json": read-only defaults in the resources' "config" folder and user copies
// in the caches, which win over the defaults.
class ConfigFileCenter {
public:
    // The resources' "config" folder and Library/Caches/UserConfig of the app home.
    ConfigFileCenter();
    ConfigFileCenter(std::string defaultConfigDir, std::string configDir);

    const std::string& defaultConfigDir() const { return m_defaultConfigDir; }
    const std::string& configDir() const { return m_configDir; }

    std::optional<std::string> readDefaultConfigWithName(const std::string& name) const;
    std::optional<std::string> readUserConfigWithName(const std::string& name) const;
    // The user copy, else the default.
    std::optional<std::string> readConfigWithName(const std::string& name) const;
    // Atomically, making the folder first when needed; false when either fails.
    bool writeUserConfig(const std::string& text, const std::string& name) const;
    void deleteConfigWithName(const std::string& name) const;
    bool isDefaultConfigExist(const std::string& name) const;
    bool isUserConfigExist(const std::string& name) const;
    bool isConfigExist(const std::string& name) const;
    // Entries of the user folder, in name order.
    std::size_t countOfConfig() const;
    std::optional<std::string> getConfigNameAtIndex(std::size_t index) const;

private:
    static std::optional<std::string> filePath(const std::string& folder, const std::string& name);
    static std::optional<std::string> readFile(const std::optional<std::string>& path);
    // The folder of a ".json" file path, made with its parents.
    static bool createConfigDirWithPath(const std::string& filePath);

    std::string m_defaultConfigDir;
    std::string m_configDir;
};
