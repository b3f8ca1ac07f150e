/*
 * Turns a request path into PNG bytes, read from the resource bundle or drawn by the watch face
 * painter. Both kinds pass through nameAfter(), so no slash or dot gets into a file name built
 * from the path. Product files are read anew on each request, while drawn faces are shared between
 * callers.
 */
#include "maker-server/ProductPictures.h"

#include "maker-server/JsonFields.h"
#include "maker-server/ProductCatalogue.h"
#include "maker-server/WatchFacePainter.h"

#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

namespace {

// The file name after the prefix and before ".png", when it is a plain one.
std::optional<std::string_view> nameAfter(std::string_view path, std::string_view prefix)
{
    constexpr std::string_view suffix = ".png";
    // "/iot/dials/.png" has nothing between prefix and suffix and is refused here.
    if (!path.starts_with(prefix) || !path.ends_with(suffix) || path.size() <= prefix.size() + suffix.size())
        return std::nullopt;
    auto name = path.substr(prefix.size(), path.size() - prefix.size() - suffix.size());
    for (char c : name) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!plain)
            return std::nullopt;
    }
    return name;
}

std::optional<std::string> watchFace(int style)
{
    static std::mutex mutex;
    static std::map<int, std::string> drawn;
    // Held while drawing too, so two requests for the same new face draw it once.
    std::lock_guard lock(mutex);
    if (auto found = drawn.find(style); found != drawn.end())
        return found->second;
    auto bytes = WatchFacePainter::png(style);
    // A failure is not kept, so the next request tries again.
    if (bytes)
        drawn.emplace(style, *bytes);
    return bytes;
}

} // namespace

std::optional<std::string> ProductPictures::png(std::string_view path)
{
    if (auto name = nameAfter(path, ProductCatalogue::kPicturePrefix)) {
        std::ifstream file(ProductCatalogue::bundleDirectory() + "/products/" + std::string(*name) + ".png", std::ios::binary);
        if (!file)
            return std::nullopt;
        std::ostringstream bytes;
        bytes << file.rdbuf();
        return bytes.str();
    }
    if (auto name = nameAfter(path, ProductCatalogue::kWatchFacePrefix)) {
        auto style = JsonFields::parseInteger(*name);
        // The bound makes the cast to int lossless and limits the kept faces to 1001.
        if (!style || *style < 0 || *style > 1000)
            return std::nullopt;
        return watchFace(static_cast<int>(*style));
    }
    return std::nullopt;
}
