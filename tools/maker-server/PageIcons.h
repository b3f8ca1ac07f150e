#pragma once

#include <optional>
#include <string>
#include <string_view>

// Small icons that pages name by URL for their bar buttons: "/icons/<rrggbb>.png" is a round
// dot of that colour, 40 x 40 pixels on a transparent ground.
class PageIcons {
public:
    static constexpr const char* kPrefix = "/icons/";
    static constexpr int kSide = 40;

    // The PNG bytes for the path; nullopt when the path names no icon.
    static std::optional<std::string> png(std::string_view path);
};
