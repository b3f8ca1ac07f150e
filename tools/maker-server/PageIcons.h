#pragma once

#include <optional>
#include <string>
#include <string_view>

// Small pictures that pages name by URL: "/icons/<rrggbb>.png" is a round dot of that colour,
// 40 x 40 pixels on a transparent ground, for bar buttons; "/icons/share-<rrggbb>.png" the share
// sign (three joined nodes) in that colour, the same size; "/icons/qr.png?text=..." a QR code
// of the text, black on white, for the pages' share cards.
class PageIcons {
public:
    static constexpr const char* kPrefix = "/icons/";
    static constexpr const char* kQRCodePath = "/icons/qr.png";
    static constexpr const char* kSharePrefix = "share-";
    static constexpr int kSide = 40;
    static constexpr int kQRModulePixels = 6;
    static constexpr int kQRQuietModules = 4;
    static constexpr std::size_t kQRMaxText = 1024;

    // The PNG bytes for the path; nullopt when the path names no icon.
    static std::optional<std::string> png(std::string_view path);
    // nullopt for an empty or overlong text.
    static std::optional<std::string> qrCodePng(std::string_view text);
};
