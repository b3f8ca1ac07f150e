/*
 * Tests the vImage box blur and matrix multiply on small bitmaps, and the QR code generator
 * against two independent readers. The blur is compared with a plain reference mean and with
 * values worked out by hand; the matrix tests pin down channel order, clamping and where the
 * biases apply. Generated QR codes go back through the in-house detector and through the zbarimg
 * command, so an error shared by generator and detector would still show.
 */
#include "graphics/QRCodeDetector.h"
#include "graphics/QRCodeGenerator.h"
#include "graphics/vImage.h"

#include "GraphicsTestSupport.h"

#include <array>
#include <cstdio>
#include <gtest/gtest.h>
#include <random>

namespace {

// Pixels of four bytes each, in rows without padding. It owns the bytes that buffer() points into,
// so a vImage_Buffer made from it is usable only while the Bitmap lives and its vector is not
// resized.
struct Bitmap {
    std::size_t width, height;
    std::vector<std::uint8_t> bytes;

    Bitmap(std::size_t w, std::size_t h) : width(w), height(h), bytes(w * h * 4, 0) { }
    // The initialiser follows vImage_Buffer's field order, in which height comes before width.
    vImage_Buffer buffer() { return { bytes.data(), height, width, width * 4 }; }
    std::uint8_t& at(std::size_t x, std::size_t y, int c) { return bytes[(y * width + x) * 4 + c]; }
};

// The mean over the kernel, computed the slow and obvious way, edges extended.
std::uint8_t naiveBox(Bitmap& src, long x, long y, int c, long kw, long kh)
{
    // For an odd kernel the loops run evenly about the pixel: a width of 3 gives dx from -1 to 1.
    // Adding half the divisor rounds to nearest, so two samples of 255 and one of 0 give (510 + 1)
    // / 3 = 170.
    std::uint64_t sum = 0;
    for (long dy = -kh / 2; dy <= kh / 2; ++dy)
        for (long dx = -kw / 2; dx <= kw / 2; ++dx)
            sum += src.at(std::clamp<long>(x + dx, 0, src.width - 1), std::clamp<long>(y + dy, 0, src.height - 1), c);
    return static_cast<std::uint8_t>((sum + kw * kh / 2) / (kw * kh));
}

}

TEST(vImageTests, BoxConvolveMatchesTheMeanOverTheKernel)
{
    // The seed is fixed and the standard defines mt19937's sequence, so a failure repeats with the
    // same pixels. The sides differ, which exposes swapped width and height.
    std::mt19937 random(7);
    Bitmap src(23, 17);
    for (auto& byte : src.bytes)
        byte = static_cast<std::uint8_t>(random());
    // 1 × 1 must return the source unchanged, 7 × 5 tells the two kernel directions apart, and 75
    // × 75 is larger than the image, so the edges are extended on both sides at once.
    const std::array<std::pair<int, int>, 4> kernels { { { 1, 1 }, { 3, 3 }, { 7, 5 }, { 75, 75 } } };
    for (auto [kw, kh] : kernels) {
        SCOPED_TRACE(std::to_string(kw) + "x" + std::to_string(kh));
        Bitmap dest(23, 17);
        auto s = src.buffer(), d = dest.buffer();
        // The kernel's height is passed before its width.
        ASSERT_EQ(vImageBoxConvolve_ARGB8888(&s, &d, nullptr, 0, 0, kh, kw, nullptr, kvImageEdgeExtend), kvImageNoError);
        for (std::size_t y = 0; y < 17; ++y)
            for (std::size_t x = 0; x < 23; ++x)
                for (int c = 0; c < 4; ++c)
                    ASSERT_EQ(dest.at(x, y, c), naiveBox(src, x, y, c, kw, kh)) << x << "," << y << " channel " << c;
    }
}

TEST(vImageTests, BoxConvolveEdgesAndRegionOfInterest)
{
    // Only the first of five pixels is lit, so each expected value follows from how often that
    // pixel falls within the kernel.
    Bitmap src(5, 1);
    for (int c = 0; c < 4; ++c)
        src.at(0, 0, c) = 255;
    Bitmap dest(5, 1);
    auto s = src.buffer(), d = dest.buffer();
    ASSERT_EQ(vImageBoxConvolve_ARGB8888(&s, &d, nullptr, 0, 0, 1, 3, nullptr, kvImageEdgeExtend), kvImageNoError);
    EXPECT_EQ(dest.at(0, 0, 1), 170) << "the edge pixel counts twice";
    EXPECT_EQ(dest.at(1, 0, 1), 85);
    // The place beyond the edge now counts as 0, so the first pixel gets (0 + 255 + 0) / 3 = 85
    // instead of 170.
    const std::uint8_t background[4] = { 0, 0, 0, 0 };
    ASSERT_EQ(vImageBoxConvolve_ARGB8888(&s, &d, nullptr, 0, 0, 1, 3, background, kvImageBackgroundColorFill), kvImageNoError);
    EXPECT_EQ(dest.at(0, 0, 1), 85) << "beyond the edge is the background";

    // The same down a column.
    Bitmap column(1, 5), columnOut(1, 5);
    column.at(0, 0, 2) = 255;
    auto cs = column.buffer(), cd = columnOut.buffer();
    ASSERT_EQ(vImageBoxConvolve_ARGB8888(&cs, &cd, nullptr, 0, 0, 3, 1, background, kvImageBackgroundColorFill), kvImageNoError);
    EXPECT_EQ(columnOut.at(0, 0, 2), 85);
    ASSERT_EQ(vImageBoxConvolve_ARGB8888(&cs, &cd, nullptr, 0, 0, 3, 1, nullptr, kvImageEdgeExtend), kvImageNoError);
    EXPECT_EQ(columnOut.at(0, 0, 2), 170);
    // The window around row 2 covers rows 1 to 3, none of them lit.
    EXPECT_EQ(columnOut.at(0, 2, 2), 0);

    // A 3-wide destination reading from x = 2 on.
    Bitmap part(3, 1);
    auto p = part.buffer();
    // Destination pixel 0 stands for source pixel 2, whose window of pixels 1 to 3 is dark. Were
    // the offset ignored, the result would be 170.
    ASSERT_EQ(vImageBoxConvolve_ARGB8888(&s, &p, nullptr, 2, 0, 1, 3, nullptr, kvImageEdgeExtend), kvImageNoError);
    EXPECT_EQ(part.at(0, 0, 1), 0);
}

TEST(vImageTests, BoxConvolveRefusesBadArguments)
{
    Bitmap src(4, 4), dest(4, 4), big(5, 4);
    auto s = src.buffer(), d = dest.buffer(), b = big.buffer();
    // The size and row length are valid, so the null data pointer is the only thing to refuse.
    vImage_Buffer empty { nullptr, 4, 4, 16 };
    struct Case {
        const char* name;
        const vImage_Buffer* src;
        const vImage_Buffer* dest;
        std::size_t offsetX;
        std::uint32_t kernel;
        vImage_Flags flags;
        vImage_Error expected;
    };
    // Each row breaks one rule and leaves the other arguments valid, so the error code can be tied
    // to its cause. The cast -1 becomes 4294967295, which is odd, so a test for even sizes alone
    // would let it through. An offset of 1 with a width of 4 needs 5 source pixels where there are
    // 4.
    const Case cases[] = {
        { "even kernel", &s, &d, 0, 4, kvImageEdgeExtend, kvImageInvalidKernelSize },
        { "zero kernel", &s, &d, 0, 0, kvImageEdgeExtend, kvImageInvalidKernelSize },
        { "negative box size cast to unsigned", &s, &d, 0, static_cast<std::uint32_t>(-1), kvImageEdgeExtend, kvImageInvalidKernelSize },
        { "no edge style", &s, &d, 0, 3, kvImageNoFlags, kvImageInvalidEdgeStyle },
        { "destination wider than source", &s, &b, 0, 3, kvImageEdgeExtend, kvImageRoiLargerThanInputBuffer },
        { "offset past the source", &s, &d, 1, 3, kvImageEdgeExtend, kvImageRoiLargerThanInputBuffer },
        { "no data", &empty, &d, 0, 3, kvImageEdgeExtend, kvImageNullPointerArgument },
        { "unknown flag", &s, &d, 0, 3, kvImageEdgeExtend | 0x1000, kvImageUnknownFlagsBit },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vImageBoxConvolve_ARGB8888(c.src, c.dest, nullptr, c.offsetX, 0, c.kernel, c.kernel, nullptr, c.flags), c.expected) << c.name;
    }
}

TEST(vImageTests, MatrixMultiplyMixesChannelsInMemoryOrder)
{
    Bitmap src(2, 1), dest(2, 1);
    const std::uint8_t pixels[8] = { 10, 20, 30, 255, 200, 100, 50, 255 };
    std::copy(std::begin(pixels), std::end(pixels), src.bytes.begin());
    auto s = src.buffer(), d = dest.buffer();

    // 256 stands for 1.0 here, as the sums are divided by 256.
    const std::int16_t identity[16] = { 256, 0, 0, 0, 0, 256, 0, 0, 0, 0, 256, 0, 0, 0, 0, 256 };
    ASSERT_EQ(vImageMatrixMultiply_ARGB8888(&s, &d, identity, 256, nullptr, nullptr, kvImageNoFlags), kvImageNoError);
    EXPECT_EQ(dest.bytes, src.bytes);

    // Row i is input channel i: every output gets the sum of channels 0 and 1.
    const std::int16_t sum01[16] = { 1, 1, 1, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1 };
    // With a divisor of 1 the first pixel gives 10 + 20 = 30 in its first three channels and the
    // second 200 + 100 = 300, which must be clamped rather than wrap to 44. The last row carries
    // channel 3 through unchanged.
    ASSERT_EQ(vImageMatrixMultiply_ARGB8888(&s, &d, sum01, 1, nullptr, nullptr, kvImageNoFlags), kvImageNoError);
    EXPECT_EQ(dest.at(0, 0, 0), 30);
    EXPECT_EQ(dest.at(0, 0, 2), 30);
    EXPECT_EQ(dest.at(1, 0, 0), 255) << "300 is clamped";
    EXPECT_EQ(dest.at(1, 0, 3), 255);

    // The first bias is added to the input before the multiplication: (10 - 10) × 256 / 256 = 0.
    // The second is added to the sum before the division: (30 × 256 + 512) / 256 = 32.
    const std::int16_t preBias[4] = { -10, 0, 0, 0 };
    const std::int32_t postBias[4] = { 0, 0, 512, 0 };
    ASSERT_EQ(vImageMatrixMultiply_ARGB8888(&s, &d, identity, 256, preBias, postBias, kvImageNoFlags), kvImageNoError);
    EXPECT_EQ(dest.at(0, 0, 0), 0);
    EXPECT_EQ(dest.at(0, 0, 2), 32);

    EXPECT_EQ(vImageMatrixMultiply_ARGB8888(&s, &d, identity, 0, nullptr, nullptr, kvImageNoFlags), kvImageInvalidParameter);
    Bitmap other(3, 1);
    auto o = other.buffer();
    EXPECT_EQ(vImageMatrixMultiply_ARGB8888(&s, &o, identity, 256, nullptr, nullptr, kvImageNoFlags), kvImageBufferSizeMismatch);
}

TEST(QRCodeTests, GeneratedCodeIsReadBackByTheDetector)
{
    struct Case {
        std::string message;
        QRCorrectionLevel level;
        int scale;
    };
    // The messages cover plain ASCII, multi-byte UTF-8 and a length that needs a large symbol,
    // each with its own correction level and scale.
    const Case cases[] = {
        { "https://example.com/device?id=42", QRCorrectionLevel::M, 1 },
        { "绑定设备 QV-K7 编号 0042", QRCorrectionLevel::H, 4 },
        { std::string(600, 'x'), QRCorrectionLevel::L, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.substr(0, 40));
        auto code = QRCodeGenerator::make(c.message, c.level, c.scale);
        ASSERT_NE(code, nullptr);
        EXPECT_EQ(code->width(), code->height());
        EXPECT_EQ(code->width() % c.scale, 0u);
        EXPECT_EQ(CGImageGetColorSpace(code)->model(), CGColorSpaceModel::Monochrome);
        // Comparing whole vectors also demands that the code is reported once and nothing else is
        // found.
        EXPECT_EQ(QRCodeDetector::messagesInImage(*code), std::vector<std::string> { c.message });
    }
}

TEST(QRCodeTests, GeneratorRefusesWhatCannotBeEncoded)
{
    // There are three reasons to refuse: no message, one longer than the largest QR symbol can
    // hold (2953 bytes in byte mode), and a scale that would leave no pixels.
    EXPECT_EQ(QRCodeGenerator::make(""), nullptr);
    EXPECT_EQ(QRCodeGenerator::make(std::string(8000, 'a')), nullptr);
    EXPECT_EQ(QRCodeGenerator::make("x", QRCorrectionLevel::M, 0), nullptr);
}

TEST(QRCodeTests, DetectorFindsCodesDrawnOnTransparentImagesAndNothingElsewhere)
{
    auto code = UIImage::imageWithCGImage(QRCodeGenerator::make("drawn", QRCorrectionLevel::Q, 3));
    auto scene = drawImage(CGSizeMake(300, 200), 1, [&](CGContext& c) {
        // Only the dark modules are opaque: a transparent page with a code on it.
        c.clipToMask(CGRectMake(100, 40, code->size().width, code->size().height), nullptr);
        c.drawImage(CGRectMake(100, 40, code->size().width, code->size().height), code->CGImage());
    });
    EXPECT_EQ(QRCodeDetector::messagesInImage(*scene->CGImage()), std::vector<std::string> { "drawn" });
    // An evenly grey picture has nothing to find, so the detector must return an empty list.
    auto blank = drawImage(CGSizeMake(50, 50), 1, [](CGContext& c) {
        c.setFillColor(UIColor::grayColor()->CGColor());
        c.fillRect(CGRectMake(0, 0, 50, 50));
    });
    EXPECT_TRUE(QRCodeDetector::messagesInImage(*blank->CGImage()).empty());
}

TEST(QRCodeTests, CommandLineZbarimgReadsOurCode)
{
    const std::string message = "https://example.com/bind?code=设备-7";
    auto code = UIImage::imageWithCGImage(QRCodeGenerator::make(message, QRCorrectionLevel::M, 6));
    auto path = artifactFolder() / "qr-code.png";
    ASSERT_TRUE(UIImagePNGRepresentation(code)->writeToFile(path.string()));
    // --raw leaves out the symbol type that zbarimg otherwise prints before the data, and -q
    // suppresses the statistics, so the output is the message and a line end.
    std::string command = "zbarimg --raw -q '" + path.string() + "'";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[256];
    // Reads to the end of the output before pclose waits for the command. Longer lines arrive in
    // pieces of up to 255 characters and are joined.
    while (std::fgets(buffer, sizeof buffer, pipe))
        output += buffer;
    int status = pclose(pipe);
    // The status is also nonzero when the shell cannot find the command or zbarimg finds no
    // symbol.
    ASSERT_EQ(status, 0) << "zbarimg (package zbar-tools) failed";
    while (!output.empty() && (output.back() == '\n' || output.back() == '\r'))
        output.pop_back();
    EXPECT_EQ(output, message);
}
