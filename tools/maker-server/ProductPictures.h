#pragma once

#include <optional>
#include <string>
#include <string_view>

// The pictures the maker's catalogue and device rows name: "/iot/products/<file>.png", the
// product pictures of the maker's resource bundle, and "/iot/dials/<style>.png", the watch
// faces, drawn once and kept.
class ProductPictures {
public:
    // The PNG bytes for the path; nullopt when the path names no picture.
    static std::optional<std::string> png(std::string_view path);
};
