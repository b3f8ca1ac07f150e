/*
 * Builds small GIFs in memory with giflib and checks how they decode into images. A decoded
 * animation is a list of frames shown for equal times, so differing delays appear as repeated
 * frames, and the tests compare the list of colours with the total duration. Single frames and
 * undecodable data are covered too.
 */
#include "SDWebImage/UIImage+GIF.h"

#include <gtest/gtest.h>

#include <gif_lib.h>

#include <vector>

namespace {

// Pixels are compared as 0xAARRGGBB, so these constants also require full opacity.
constexpr std::uint32_t kRedPixel = 0xFFFF0000;
constexpr std::uint32_t kGreenPixel = 0xFF00FF00;
constexpr std::uint32_t kBluePixel = 0xFF0000FF;

// giflib's output callback. UserData is the vector given to EGifOpen, and returning less than
// length would tell giflib that the write failed.
int appendBytes(GifFileType* gif, const GifByteType* bytes, int length)
{
    auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
    out->insert(out->end(), bytes, bytes + length);
    return length;
}

// A 2 × 2 GIF with one full frame per entry: {palette index (red, green, blue), delay in
// hundredths of a second, or -1 for no timing block}.
Data makeGIF(const std::vector<std::pair<int, int>>& frames)
{
    std::vector<std::uint8_t> bytes;
    int error = 0;
    GifFileType* gif = EGifOpen(&bytes, appendBytes, &error);
    GifColorType colors[4] = { { 255, 0, 0 }, { 0, 255, 0 }, { 0, 0, 255 }, { 255, 255, 255 } };
    ColorMapObject* map = GifMakeMapObject(4, colors);
    // Selects GIF89a, the version that defines the graphics control block carrying a frame's
    // delay.
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, 2, 2, 2, 0, map);
    for (auto [color, delay] : frames) {
        if (delay >= 0) {
            GraphicsControlBlock control { DISPOSAL_UNSPECIFIED, false, delay, NO_TRANSPARENT_COLOR };
            GifByteType extension[4];
            EGifGCBToExtension(&control, extension);
            EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension);
        }
        // No palette of its own is given, so the frame's indices refer to the screen's palette set
        // above.
        EGifPutImageDesc(gif, 0, 0, 2, 2, false, nullptr);
        GifPixelType line[2] = { static_cast<GifPixelType>(color), static_cast<GifPixelType>(color) };
        for (int y = 0; y < 2; ++y)
            EGifPutLine(gif, line, 2);
    }
    // Closing writes the trailer and frees the handle, so it must come before the bytes are moved
    // out.
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return Data(std::move(bytes));
}

std::vector<std::uint32_t> frameColors(const UIImage& image)
{
    std::vector<std::uint32_t> colors;
    for (const auto& frame : image.images())
        colors.push_back(frame->CGImage()->pixelAt(0, 0));
    return colors;
}

TEST(UIImageGIF, EachFrameShowsForItsOwnDelay)
{
    // Delays of 10, 20 and 10 hundredths add up to 0.4 s. Shown as four slots of 0.1 s, green
    // fills two of them.
    std::shared_ptr<UIImage> image = sd_animatedGIFWithData(makeGIF({ { 0, 10 }, { 1, 20 }, { 2, 10 } }));
    ASSERT_TRUE(image);
    EXPECT_DOUBLE_EQ(image->duration(), 0.4);
    EXPECT_EQ(frameColors(*image), (std::vector<std::uint32_t> { kRedPixel, kGreenPixel, kGreenPixel, kBluePixel }));
    EXPECT_EQ(image->size().width, 2);
}

TEST(UIImageGIF, FramesWithoutTimingShowForATenthOfASecond)
{
    // Neither frame has a timing block, so each counts as 0.1 s and the two make 0.2 s.
    std::shared_ptr<UIImage> image = sd_imageWithGIFData(makeGIF({ { 0, -1 }, { 2, -1 } }));
    ASSERT_TRUE(image);
    EXPECT_DOUBLE_EQ(image->duration(), 0.2);
    EXPECT_EQ(frameColors(*image), (std::vector<std::uint32_t> { kRedPixel, kBluePixel }));
}

TEST(UIImageGIF, OneFrameIsAStillImageAndNoImageIsNothing)
{
    std::shared_ptr<UIImage> still = sd_animatedGIFWithData(makeGIF({ { 1, 50 } }));
    ASSERT_TRUE(still);
    EXPECT_TRUE(still->images().empty());
    EXPECT_EQ(still->CGImage()->pixelAt(1, 1), kGreenPixel);

    // The middle entry is a correct signature with nothing behind it, so recognising the header is
    // not enough to produce an image.
    for (const Data& data : { Data(), Data::dataWithString("GIF89a"), Data::dataWithString("not an image") }) {
        EXPECT_FALSE(sd_animatedGIFWithData(data));
        EXPECT_FALSE(sd_imageWithGIFData(data));
    }
}

}
