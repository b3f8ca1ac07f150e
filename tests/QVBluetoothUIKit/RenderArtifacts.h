#pragma once

#include <filesystem>
#include <string>

// Pictures of the widgets for a person to look at, in the test's build folder.
inline std::string renderArtifact(const std::string& name)
{
    auto folder = std::filesystem::current_path() / "renders";
    std::filesystem::create_directories(folder);
    return (folder / name).string();
}
