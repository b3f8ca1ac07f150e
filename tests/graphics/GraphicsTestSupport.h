#pragma once

#include "graphics/UIColor.h"
#include "graphics/UIGraphics.h"
#include "graphics/UIImage.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

// Channels of one pixel, straight from the premultiplied word.
struct Pixel {
    int r, g, b, a;
};

inline Pixel pixelOf(const CGImage& image, std::size_t x, std::size_t y)
{
    std::uint32_t p = image.pixelAt(x, y);
    return { int(p >> 16 & 0xFF), int(p >> 8 & 0xFF), int(p & 0xFF), int(p >> 24) };
}

inline bool near(Pixel p, int r, int g, int b, int a, int tolerance = 3)
{
    return std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance && std::abs(p.b - b) <= tolerance && std::abs(p.a - a) <= tolerance;
}

inline std::string describe(Pixel p)
{
    return "rgba(" + std::to_string(p.r) + "," + std::to_string(p.g) + "," + std::to_string(p.b) + "," + std::to_string(p.a) + ")";
}

// A scratch folder inside the test's own app home.
inline std::filesystem::path scratchFolder(const std::string& name)
{
    const char* home = std::getenv("QV_HOME");
    std::filesystem::path folder = std::filesystem::path(home ? home : std::filesystem::temp_directory_path().string()) / name;
    std::filesystem::create_directories(folder);
    return folder;
}

// Where a test leaves PNGs for a person to look at.
inline std::filesystem::path artifactFolder()
{
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "qv-graphics-artifacts";
    std::filesystem::create_directories(folder);
    return folder;
}

// An image of the size in points drawn by `draw` into a transparent image context.
template<typename Draw>
std::shared_ptr<UIImage> drawImage(CGSize size, CGFloat scale, Draw&& draw)
{
    UIGraphicsBeginImageContextWithOptions(size, false, scale);
    draw(*UIGraphicsGetCurrentContext());
    auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return image;
}
