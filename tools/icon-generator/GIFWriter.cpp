/*
 * Turns a list of frames into one GIF through giflib. A first pass over the pixels picks the
 * palette; a second maps each pixel to a palette index and writes the frames row by row. The parts
 * must go out in order: version, screen with the shared palette, loop block, then for every frame
 * its control block, its descriptor and its rows. A false result can leave a partly written file
 * at the path.
 */
#include "GIFWriter.h"

#include <gif_lib.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <unordered_map>

namespace {

using RGB = std::uint32_t;

RGB rgbAt(const CGImage& image, std::size_t x, std::size_t y)
{
    return image.pixelAt(x, y) & 0xFFFFFF;
}

int distance(RGB a, RGB b)
{
    int dr = int(a >> 16 & 0xFF) - int(b >> 16 & 0xFF);
    int dg = int(a >> 8 & 0xFF) - int(b >> 8 & 0xFF);
    int db = int(a & 0xFF) - int(b & 0xFF);
    return dr * dr + dg * dg + db * db;
}

std::vector<RGB> paletteFor(const std::vector<GIFWriter::Frame>& frames)
{
    std::unordered_map<RGB, std::size_t> counts;
    for (const auto& frame : frames) {
        for (std::size_t y = 0; y < frame.image->height(); ++y) {
            for (std::size_t x = 0; x < frame.image->width(); ++x)
                ++counts[rgbAt(*frame.image, x, y)];
        }
    }
    std::vector<std::pair<RGB, std::size_t>> byUse(counts.begin(), counts.end());
    // Equal counts fall back to the lower colour value, because the hash map's order is
    // unspecified and the same frames should give the same palette.
    std::sort(byUse.begin(), byUse.end(), [](const auto& a, const auto& b) { return a.second != b.second ? a.second > b.second : a.first < b.first; });
    std::vector<RGB> palette;
    for (std::size_t i = 0; i < byUse.size() && i < 256; ++i)
        palette.push_back(byUse[i].first);
    // Spare slots repeat the most used colour, so the palette has the 256 entries write reads.
    // Three colours give 253 repeats of the first.
    palette.resize(256, palette.empty() ? 0 : palette.front());
    return palette;
}

// Closes the file on the early returns of write, where a close error is dropped.
struct Closer {
    void operator()(GifFileType* gif) const
    {
        int error = 0;
        EGifCloseFile(gif, &error);
    }
};

}

bool GIFWriter::write(const std::vector<Frame>& frames, const std::string& path)
{
    if (frames.empty())
        return false;
    // The first frame's size drives the row loops for every frame, so all frames must share it.
    const int width = static_cast<int>(frames.front().image->width());
    const int height = static_cast<int>(frames.front().image->height());
    std::vector<RGB> palette = paletteFor(frames);
    GifColorType colors[256];
    for (std::size_t i = 0; i < 256; ++i)
        colors[i] = { GifByteType(palette[i] >> 16 & 0xFF), GifByteType(palette[i] >> 8 & 0xFF), GifByteType(palette[i] & 0xFF) };
    std::unique_ptr<ColorMapObject, void (*)(ColorMapObject*)> map(GifMakeMapObject(256, colors), GifFreeMapObject);

    int error = 0;
    std::unique_ptr<GifFileType, Closer> gif(EGifOpenFileName(path.c_str(), false, &error));
    if (!gif)
        return false;
    EGifSetGifVersion(gif.get(), true);
    if (EGifPutScreenDesc(gif.get(), width, height, 8, 0, map.get()) == GIF_ERROR)
        return false;
    // Loop for ever; players that show the file once ignore it.
    GifByteType loop[] = { 1, 0, 0 };
    EGifPutExtensionLeader(gif.get(), APPLICATION_EXT_FUNC_CODE);
    EGifPutExtensionBlock(gif.get(), 11, "NETSCAPE2.0");
    EGifPutExtensionBlock(gif.get(), 3, loop);
    EGifPutExtensionTrailer(gif.get());

    // Remembers the index found for each colour across all frames, so the palette search runs once
    // per distinct colour. On equal distance min_element keeps the one earlier in the palette.
    std::map<RGB, GifPixelType> nearest;
    std::vector<GifPixelType> line(static_cast<std::size_t>(width));
    for (const auto& frame : frames) {
        GraphicsControlBlock control { DISPOSAL_UNSPECIFIED, false, frame.delay, NO_TRANSPARENT_COLOR };
        GifByteType extension[4];
        EGifGCBToExtension(&control, extension);
        // The control block applies to the image that follows, so it goes before the descriptor.
        EGifPutExtension(gif.get(), GRAPHICS_EXT_FUNC_CODE, 4, extension);
        if (EGifPutImageDesc(gif.get(), 0, 0, width, height, false, nullptr) == GIF_ERROR)
            return false;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                RGB rgb = rgbAt(*frame.image, std::size_t(x), std::size_t(y));
                auto found = nearest.find(rgb);
                if (found == nearest.end()) {
                    auto best = std::min_element(palette.begin(), palette.end(), [rgb](RGB a, RGB b) { return distance(a, rgb) < distance(b, rgb); });
                    found = nearest.emplace(rgb, GifPixelType(best - palette.begin())).first;
                }
                line[std::size_t(x)] = found->second;
            }
            if (EGifPutLine(gif.get(), line.data(), width) == GIF_ERROR)
                return false;
        }
    }
    // release() gives up ownership first, so Closer does not close the same file again.
    if (EGifCloseFile(gif.release(), &error) != GIF_OK)
        return false;
    // giflib creates the file private to its owner; it is a resource like any other.
    namespace fs = std::filesystem;
    std::error_code ignored;
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read, ignored);
    return true;
}
