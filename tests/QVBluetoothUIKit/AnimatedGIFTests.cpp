/*
 * Builds small GIFs in memory with giflib and checks the animated images decoded from them. Each
 * test describes its frames as colour and delay, gifBytes encodes them, and entryColors reads the
 * resulting frame list back as colours. An image plays its entries for equal times, so a longer
 * delay has to show up as a repeated entry.
 */
#include "QVBluetoothUIKit/UIImage/UIImage+animatedGIF.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace {

// giflib's write callback: UserData is the vector handed to EGifOpen. It has to return the full
// length, since giflib takes a smaller number as a failed write.
int appendBytes(GifFileType* gif, const GifByteType* bytes, int length)
{
    auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
    out->insert(out->end(), bytes, bytes + length);
    return length;
}

// The index picks from the table in gifBytes: 0 red, 1 green, 2 blue, 3 white.
struct GIFFrame {
    int colorIndex;
    // Hundredths of a second; -1 writes no timing block.
    int delay;
};

// A 2 x 2 GIF of full frames in red, green, blue or white.
std::vector<std::uint8_t> gifBytes(const std::vector<GIFFrame>& frames)
{
    std::vector<std::uint8_t> bytes;
    int error = 0;
    GifFileType* gif = EGifOpen(&bytes, appendBytes, &error);
    GifColorType colors[4] = { { 255, 0, 0 }, { 0, 255, 0 }, { 0, 0, 255 }, { 255, 255, 255 } };
    ColorMapObject* map = GifMakeMapObject(4, colors);
    // Timing blocks belong to GIF89, and the version goes out with the screen description, so it
    // has to be chosen before that.
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, 2, 2, 2, 0, map);
    for (GIFFrame frame : frames) {
        // A timing block applies to the image that follows it, so it is written before the image
        // description. A delay of 0 still writes a block; only a negative one leaves it out.
        if (frame.delay >= 0) {
            GraphicsControlBlock control { DISPOSAL_UNSPECIFIED, false, frame.delay, NO_TRANSPARENT_COLOR };
            GifByteType extension[4];
            EGifGCBToExtension(&control, extension);
            EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension);
        }
        EGifPutImageDesc(gif, 0, 0, 2, 2, false, nullptr);
        GifPixelType line[2] = { static_cast<GifPixelType>(frame.colorIndex), static_cast<GifPixelType>(frame.colorIndex) };
        for (int y = 0; y < 2; ++y)
            EGifPutLine(gif, line, 2);
    }
    // Closing writes the end marker and frees gif, so the bytes are complete only after this. The
    // colour map is still ours to free, because giflib keeps its own copy.
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return bytes;
}

Data makeGIF(const std::vector<GIFFrame>& frames) { return Data(gifBytes(frames)); }

// The colour of each entry of the frame list, as 0xRRGGBB.
std::vector<std::uint32_t> entryColors(const UIImage& image)
{
    std::vector<std::uint32_t> colors;
    // One pixel is enough, as each frame is a single colour. The mask drops the bits above the
    // colour.
    for (const auto& frame : image.images())
        colors.push_back(frame->CGImage()->pixelAt(0, 0) & 0xFFFFFF);
    return colors;
}

constexpr std::uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF;

}

TEST(AnimatedGIF, FramesRepeatInProportionToTheirDelays)
{
    struct Case {
        const char* name;
        std::vector<GIFFrame> frames;
        std::vector<std::uint32_t> entries;
        double duration;
    };
    // The expected entries follow from dividing each delay by the greatest common divisor. Delays
    // 10, 20, 10 share 10 and give 1, 2 and 1 entries over 40 hundredths; 0 counts as 10, so with
    // 5 it gives 2 and 1 entries over 15.
    const Case cases[] = {
        { "tenth, fifth, tenth", { { 0, 10 }, { 1, 20 }, { 2, 10 } }, { kRed, kGreen, kGreen, kBlue }, 0.4 },
        { "no timing block counts one hundredth", { { 0, -1 }, { 1, 3 } }, { kRed, kGreen, kGreen, kGreen }, 0.04 },
        // A delay written as 0 plays as a tenth of a second, the delay players use.
        { "zero delay", { { 0, 0 }, { 1, 5 } }, { kRed, kRed, kGreen }, 0.15 },
        { "one frame", { { 2, 7 } }, { kBlue }, 0.07 },
        { "coprime delays", { { 0, 2 }, { 1, 3 } }, { kRed, kRed, kGreen, kGreen, kGreen }, 0.05 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<UIImage> image = animatedImageWithAnimatedGIFData(makeGIF(c.frames));
        ASSERT_TRUE(image);
        EXPECT_EQ(entryColors(*image), c.entries);
        EXPECT_DOUBLE_EQ(image->duration(), c.duration);
    }
}

TEST(AnimatedGIF, DataWithoutADecodableFrameGivesNothing)
{
    std::vector<std::uint8_t> truncated = gifBytes({ { 0, 10 } });
    // Half the length ends before the pixel data of the only frame, so there is nothing to show.
    truncated.resize(truncated.size() / 2);
    for (const Data& data : { Data(), Data::dataWithString("not an image"), Data(gifBytes({})), Data(truncated) })
        EXPECT_FALSE(animatedImageWithAnimatedGIFData(data));
}

TEST(AnimatedGIF, ADamagedFrameIsLeftOutAndTheFramesBeforeItPlay)
{
    std::vector<std::uint8_t> bytes = gifBytes({ { 0, 10 }, { 1, 20 }, { 2, 30 } });
    // Eight bytes take the end marker and part of the third frame but do not reach the second.
    // Delays 10 and 20 then give one red and two green entries over 0.3 s.
    bytes.resize(bytes.size() - 8);
    std::shared_ptr<UIImage> image = animatedImageWithAnimatedGIFData(Data(bytes));
    ASSERT_TRUE(image);
    EXPECT_EQ(entryColors(*image), (std::vector<std::uint32_t> { kRed, kGreen, kGreen }));
    EXPECT_DOUBLE_EQ(image->duration(), 0.3);
}

TEST(AnimatedGIF, WildlyDifferentDelaysKeepOneEntryPerFrame)
{
    // The divisor of 1 and 65535 is 1, which would mean 65536 entries. One entry per frame is
    // expected instead, while the duration still adds up to 65536 hundredths.
    std::shared_ptr<UIImage> image = animatedImageWithAnimatedGIFData(makeGIF({ { 0, 1 }, { 1, 65535 } }));
    ASSERT_TRUE(image);
    EXPECT_EQ(entryColors(*image), (std::vector<std::uint32_t> { kRed, kGreen }));
    EXPECT_DOUBLE_EQ(image->duration(), 655.36);
}

TEST(AnimatedGIF, FileURLsAreReadOtherURLsAreNot)
{
    auto path = std::filesystem::temp_directory_path() / "qv-animated-gif-test.gif";
    std::vector<std::uint8_t> bytes = gifBytes({ { 0, 10 }, { 1, 10 } });
    // The temporary stream closes at the end of this statement, so the file is fully written
    // before it is read.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));

    std::shared_ptr<UIImage> image = animatedImageWithAnimatedGIFURL(NSURL::fileURLWithPath(path.string()));
    ASSERT_TRUE(image);
    EXPECT_EQ(entryColors(*image), (std::vector<std::uint32_t> { kRed, kGreen }));
    EXPECT_FALSE(animatedImageWithAnimatedGIFURL(NSURL::fileURLWithPath((path.string() + ".missing"))));
    EXPECT_FALSE(animatedImageWithAnimatedGIFURL(NSURL::URLWithString("https://127.0.0.1/x.gif").value()));
    std::filesystem::remove(path);
}
