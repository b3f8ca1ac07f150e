/*
 * Checks the image layer from encoded bytes to drawn pixels: PNG and JPEG round trips, lookup of
 * named files by screen scale, stretching, tinting, and the decoding of GIF frames. Pictures are
 * drawn in code through drawImage, sent through the call under test, and read back one pixel at a
 * time with pixelOf, whose channels are premultiplied by alpha. GIF input is built with giflib by
 * makeGIF; damaged or oversized files are made by patching or cutting valid bytes at known
 * offsets. The refusal tests also watch the peak memory of the process. The main screen scale is
 * global state, so the lookup test puts it back when it ends.
 */
#include "foundation/NSBundle.h"
#include "graphics/CGImageSource.h"
#include "graphics/ImageCodec.h"
#include "graphics/UIImage.h"

#include "GraphicsTestSupport.h"

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

// The size is in points and the bitmap is size times scale: 4 × 2 points at scale 2 give 8 × 4
// pixels.
std::shared_ptr<UIImage> solid(CGSize size, CGFloat scale, const std::shared_ptr<UIColor>& color)
{
    return drawImage(size, scale, [&](CGContext& c) {
        c.setFillColor(color->CGColor());
        c.fillRect(CGRectMake(0, 0, size.width, size.height));
    });
}

// A 10 × 4 point image at scale 1: 3 red columns, 4 green, 3 blue.
std::shared_ptr<UIImage> threeBands()
{
    return drawImage(CGSizeMake(10, 4), 1, [](CGContext& c) {
        c.setFillColor(UIColor::redColor()->CGColor());
        c.fillRect(CGRectMake(0, 0, 3, 4));
        c.setFillColor(UIColor::greenColor()->CGColor());
        c.fillRect(CGRectMake(3, 0, 4, 4));
        c.setFillColor(UIColor::blueColor()->CGColor());
        c.fillRect(CGRectMake(7, 0, 3, 4));
    });
}

}

TEST(UIImageTests, PngRoundTripKeepsPixelsAndAlpha)
{
    // At scale 2 the filled 2 points cover pixel columns 0 to 3 of 8, so column 1 is inside the
    // red and column 6 is in the untouched, transparent part.
    auto image = drawImage(CGSizeMake(4, 3), 2, [](CGContext& c) {
        c.setFillColor(UIColor::colorWithRed(1, 0, 0, 0.5)->CGColor());
        c.fillRect(CGRectMake(0, 0, 2, 3));
    });
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->size(), CGSizeMake(4, 3));
    EXPECT_EQ(image->CGImage()->width(), 8u);

    auto png = UIImagePNGRepresentation(image);
    ASSERT_TRUE(png);
    auto decoded = UIImage::imageWithData(*png, 2);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->size(), CGSizeMake(4, 3));
    // The channels are premultiplied, so full red at half alpha reads as 128 red with 128 alpha,
    // not 255 red.
    EXPECT_TRUE(near(pixelOf(*decoded->CGImage(), 1, 1), 128, 0, 0, 128, 2)) << describe(pixelOf(*decoded->CGImage(), 1, 1));
    EXPECT_EQ(pixelOf(*decoded->CGImage(), 6, 1).a, 0);
}

// JPEG is lossy, hence the wider tolerance of 6 per channel. It also has no alpha channel, so the
// decoded image must report that its alpha byte is to be skipped.
TEST(UIImageTests, JpegRoundTripIsOpaqueAndClose)
{
    auto image = solid(CGSizeMake(16, 16), 1, UIColor::colorWithRed(30 / 255.0, 171 / 255.0, 225 / 255.0, 1));
    auto jpeg = UIImageJPEGRepresentation(image, 0.9);
    ASSERT_TRUE(jpeg);
    EXPECT_TRUE(ImageCodec::isJPEG(jpeg->vector()));
    auto decoded = UIImage::imageWithData(*jpeg);
    ASSERT_NE(decoded, nullptr);
    EXPECT_TRUE(near(pixelOf(*decoded->CGImage(), 8, 8), 30, 171, 225, 255, 6)) << describe(pixelOf(*decoded->CGImage(), 8, 8));
    EXPECT_EQ(CGImageGetAlphaInfo(decoded->CGImage()), kCGImageAlphaNoneSkipFirst);
}

TEST(UIImageTests, DataThatIsNoWholeImageGivesNothing)
{
    auto png = *UIImagePNGRepresentation(solid(CGSizeMake(8, 8), 1, UIColor::redColor()));
    // Half the file still starts with a correct signature and header, so the decoder only meets
    // the damage while reading the picture data.
    std::vector<std::uint8_t> truncated(png.vector().begin(), png.vector().begin() + png.length() / 2);
    // A valid signature and header claiming 100000 × 100000 pixels.
    std::vector<std::uint8_t> huge(png.vector().begin(), png.vector().begin() + 33);
    // The 33 bytes are the 8-byte signature and the 25-byte IHDR chunk. Width is at offset 16 and
    // height at 20, both big-endian, and 0x000186A0 is 100000.
    for (int i : { 16, 20 }) {
        huge[i] = 0, huge[i + 1] = 0x01, huge[i + 2] = 0x86, huge[i + 3] = 0xA0;
    }
    const std::pair<const char*, Data> cases[] = {
        { "empty", Data() },
        { "text", Data::dataWithString("<html>not an image</html>") },
        { "truncated png", Data(truncated) },
        { "oversized png header", Data(huge) },
        { "jpeg signature only", Data(std::vector<std::uint8_t> { 0xFF, 0xD8, 0xFF, 0xE0, 0, 0 }) },
        { "gif signature only", Data::dataWithString("GIF89a") },
    };
    for (const auto& [name, data] : cases)
        EXPECT_EQ(UIImage::imageWithData(data), nullptr) << name;
}

TEST(UIImageTests, NamedImagePicksTheVariantNearestTheScreenScale)
{
    // The cases share one folder that is not emptied between them, so each uses a letter of its
    // own; a reused name could be answered by a file from an earlier case.
    struct Case {
        const char* name;
        std::vector<std::string> files;
        CGFloat screenScale;
        std::string lookup;
        CGFloat expectedScale; // 0: not found
    };
    // The path "../bundle/i" leads back into the same folder, where i.png does exist. A null
    // result therefore shows that the path was refused, not that the file was missing.
    const Case cases[] = {
        { "2x screen prefers @2x", { "a.png", "a@2x.png", "a@3x.png" }, 2, "a", 2 },
        { "3x screen prefers @3x", { "b.png", "b@2x.png", "b@3x.png" }, 3, "b", 3 },
        { "higher scale before lower", { "c.png", "c@3x.png" }, 2, "c", 3 },
        { "plain file alone", { "d.png" }, 3, "d", 1 },
        { "explicit extension", { "e@2x.jpg" }, 2, "e.jpg", 2 },
        { "jpg found without extension", { "f.jpg" }, 2, "f", 1 },
        { "sub folder", { "icons/g@2x.png" }, 2, "icons/g", 2 },
        { "missing", { "h.png" }, 2, "nothere", 0 },
        { "escaping the bundle", { "i.png" }, 2, "../bundle/i", 0 },
        { "absolute path", { "j.png" }, 2, "/etc/j", 0 },
    };
    auto bundle = scratchFolder("bundle");
    // The screen scale is shared by the whole process, so it is kept here and restored after the
    // loop for the tests that follow.
    CGFloat screenScale = UIGraphicsGetMainScreenScale();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::string& file : c.files) {
            // Each file is drawn at the scale its name claims, so an @3x file has 15 × 15 pixels
            // and a plain one 5 × 5. All of them then measure 5 × 5 points, which the size check
            // below confirms only if the scale was read from the name.
            CGFloat scale = file.find("@3x") != std::string::npos ? 3 : file.find("@2x") != std::string::npos ? 2 : 1;
            auto image = solid(CGSizeMake(5, 5), scale, UIColor::redColor());
            std::filesystem::create_directories((bundle / file).parent_path());
            auto bytes = file.ends_with(".jpg") ? UIImageJPEGRepresentation(image, 1) : UIImagePNGRepresentation(image);
            ASSERT_TRUE(bytes->writeToFile((bundle / file).string()));
        }
        UIGraphicsSetMainScreenScale(c.screenScale);
        auto found = UIImage::imageNamed(c.lookup, bundle.string());
        if (c.expectedScale == 0) {
            EXPECT_EQ(found, nullptr);
            continue;
        }
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->scale(), c.expectedScale);
        EXPECT_EQ(found->size(), CGSizeMake(5, 5));
    }
    UIGraphicsSetMainScreenScale(screenScale);
}

TEST(UIImageTests, StretchedImageKeepsItsCaps)
{
    // Insets run top, left, bottom, right, so the caps are exactly the 3 red and 3 blue columns.
    // Drawn 40 wide, the caps keep 3 columns each and the 4 green ones stretch over the remaining
    // 34, columns 3 to 36. Column 34 is thus still green and column 38 is blue.
    auto bands = threeBands()->resizableImageWithCapInsets(UIEdgeInsetsMake(0, 3, 0, 3), UIImageResizingMode::Stretch);
    auto wide = drawImage(CGSizeMake(40, 4), 1, [&](CGContext& c) { bands->drawInContext(c, CGRectMake(0, 0, 40, 4)); });
    const CGImage& pixels = *wide->CGImage();
    EXPECT_TRUE(near(pixelOf(pixels, 1, 2), 255, 0, 0, 255)) << "left cap: " << describe(pixelOf(pixels, 1, 2));
    EXPECT_TRUE(near(pixelOf(pixels, 20, 2), 0, 255, 0, 255)) << "middle: " << describe(pixelOf(pixels, 20, 2));
    EXPECT_TRUE(near(pixelOf(pixels, 34, 2), 0, 255, 0, 255)) << "middle: " << describe(pixelOf(pixels, 34, 2));
    EXPECT_TRUE(near(pixelOf(pixels, 38, 2), 0, 0, 255, 255)) << "right cap: " << describe(pixelOf(pixels, 38, 2));

    // Without caps the whole image stretches, and the red band grows with it.
    auto plain = drawImage(CGSizeMake(40, 4), 1, [&](CGContext& c) { threeBands()->drawInContext(c, CGRectMake(0, 0, 40, 4)); });
    // The whole image grows by 40 / 10 = 4, so red covers columns 0 to 11. Column 9 would be green
    // if caps were applied.
    EXPECT_TRUE(near(pixelOf(*plain->CGImage(), 9, 2), 255, 0, 0, 255)) << describe(pixelOf(*plain->CGImage(), 9, 2));
}

TEST(UIImageTests, CapsWiderThanTheDestinationShrinkEvenly)
{
    // The caps want 3 + 3 = 6 columns and only 4 are there. Shrunk evenly they get 2 each, which
    // leaves no room for green and keeps both outer colours visible.
    auto bands = threeBands()->resizableImageWithCapInsets(UIEdgeInsetsMake(0, 3, 0, 3), UIImageResizingMode::Stretch);
    auto narrow = drawImage(CGSizeMake(4, 4), 1, [&](CGContext& c) { bands->drawInContext(c, CGRectMake(0, 0, 4, 4)); });
    EXPECT_TRUE(near(pixelOf(*narrow->CGImage(), 0, 2), 255, 0, 0, 255)) << describe(pixelOf(*narrow->CGImage(), 0, 2));
    EXPECT_TRUE(near(pixelOf(*narrow->CGImage(), 3, 2), 0, 0, 255, 255)) << describe(pixelOf(*narrow->CGImage(), 3, 2));
}

TEST(UIImageTests, StretchableCapsLeaveOnePixelMiddle)
{
    auto image = solid(CGSizeMake(100, 40), 1, UIColor::redColor());
    struct Case {
        int left, top;
        UIEdgeInsets expected;
    };
    // The cap on the far side is what remains after the near cap and one stretching pixel: 100 -
    // 10 - 1 = 89 on the right and 40 - 20 - 1 = 19 at the bottom. A near cap of 0 means no caps
    // on that axis, so the far side is 0 too, not 99 or 39.
    const Case cases[] = {
        { 10, 20, UIEdgeInsetsMake(20, 10, 19, 89) },
        { 49, 0, UIEdgeInsetsMake(0, 49, 0, 50) },
        { 0, 0, UIEdgeInsetsZero },
    };
    for (const Case& c : cases) {
        auto stretchable = image->stretchableImageWithLeftCapWidth(c.left, c.top);
        EXPECT_EQ(stretchable->capInsets(), c.expected) << c.left << "," << c.top;
        EXPECT_EQ(stretchable->leftCapWidth(), c.left);
        EXPECT_EQ(stretchable->topCapHeight(), c.top);
        EXPECT_FALSE(image->isResizable()) << "the receiver is left alone";
    }
}

TEST(UIImageTests, TemplateTintPaintsOnlyWhereTheImageIsOpaque)
{
    // Black is painted on the left half only. As a template the image contributes its alpha and
    // not its colour, so the tint must replace the black and leave the right half empty.
    auto shape = drawImage(CGSizeMake(10, 10), 1, [](CGContext& c) {
        c.setFillColor(UIColor::blackColor()->CGColor());
        c.fillRect(CGRectMake(0, 0, 5, 10));
    })->imageWithRenderingMode(UIImageRenderingMode::AlwaysTemplate);
    EXPECT_EQ(shape->renderingMode(), UIImageRenderingMode::AlwaysTemplate);
    auto tinted = drawImage(CGSizeMake(10, 10), 1, [&](CGContext& c) {
        shape->drawInContext(c, CGRectMake(0, 0, 10, 10), UIColor::blueColor()->rgba());
    });
    EXPECT_TRUE(near(pixelOf(*tinted->CGImage(), 2, 5), 0, 0, 255, 255)) << describe(pixelOf(*tinted->CGImage(), 2, 5));
    EXPECT_EQ(pixelOf(*tinted->CGImage(), 8, 5).a, 0);
}

TEST(UIImageTests, DrawInRectIsUprightInAnImageContext)
{
    // Only the top half is red, so a vertical flip would show. Doubled in size, red covers rows 0
    // to 3 of 8: row 1 must be red and row 6 transparent.
    auto topRed = drawImage(CGSizeMake(4, 4), 1, [](CGContext& c) {
        c.setFillColor(UIColor::redColor()->CGColor());
        c.fillRect(CGRectMake(0, 0, 4, 2));
    });
    // drawInRect takes no context and draws into the current one, which drawImage has begun before
    // it calls this function; that is why the parameter goes unused.
    auto copy = drawImage(CGSizeMake(8, 8), 1, [&](CGContext&) { topRed->drawInRect(CGRectMake(0, 0, 8, 8)); });
    EXPECT_TRUE(near(pixelOf(*copy->CGImage(), 4, 1), 255, 0, 0, 255));
    EXPECT_EQ(pixelOf(*copy->CGImage(), 4, 6).a, 0);
}

TEST(UIImageTests, ModifiersCopyAndLeaveTheReceiver)
{
    auto image = solid(CGSizeMake(3, 3), 2, UIColor::redColor());
    auto aligned = image->imageWithAlignmentRectInsets(UIEdgeInsetsMake(0, 2, 0, 0));
    EXPECT_EQ(aligned->alignmentRectInsets(), UIEdgeInsetsMake(0, 2, 0, 0));
    EXPECT_EQ(image->alignmentRectInsets(), UIEdgeInsetsZero);
    // The modified copy shares the bitmap with the receiver; only the attributes around it differ.
    EXPECT_EQ(aligned->CGImage(), image->CGImage());
    EXPECT_EQ(aligned->scale(), 2);
    auto wrapped = UIImage::imageWithCGImage(image->CGImage(), 1);
    // The bitmap is 6 × 6 pixels, 3 points at scale 2, so wrapping it again at scale 1 doubles its
    // size in points.
    EXPECT_EQ(wrapped->size(), CGSizeMake(6, 6));
    EXPECT_EQ(UIImage::imageWithCGImage(nullptr), nullptr);
}

TEST(UIImageTests, AnimatedImageHasFramesDurationAndFirstFrameSize)
{
    auto a = solid(CGSizeMake(4, 2), 2, UIColor::redColor());
    auto b = solid(CGSizeMake(4, 2), 2, UIColor::blueColor());
    // The same image may appear more than once and counts as a frame each time. An empty list, or
    // one with a null entry, gives no animated image at all.
    auto animated = UIImage::animatedImageWithImages({ a, b, b }, 0.3);
    ASSERT_NE(animated, nullptr);
    EXPECT_EQ(animated->images().size(), 3u);
    EXPECT_DOUBLE_EQ(animated->duration(), 0.3);
    EXPECT_EQ(animated->size(), CGSizeMake(4, 2));
    EXPECT_EQ(UIImage::animatedImageWithImages({}, 1), nullptr);
    EXPECT_EQ(UIImage::animatedImageWithImages({ a, nullptr }, 1), nullptr);
}

namespace {

// Describes one frame for makeGIF. The position and size are in canvas pixels, and colorIndex
// points into the palette of red, green, blue and white.
struct GIFFrame {
    int delayHundredths; // -1: no graphic control block
    int colorIndex;      // -1: row y takes colour y % 4
    int left, top, width, height;
    int disposal { DISPOSAL_UNSPECIFIED };
    bool interlaced { false };
};

// The write callback giflib calls for each piece of output. UserData is the pointer given to
// EGifOpen, here the vector being filled; returning the full length reports that everything was
// written.
int appendBytes(GifFileType* gif, const GifByteType* bytes, int length)
{
    auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
    out->insert(out->end(), bytes, bytes + length);
    return length;
}

// A GIF with a red/green/blue/white palette, 4 × 4 unless told.
Data makeGIF(const std::vector<GIFFrame>& frames, int canvasWidth = 4, int canvasHeight = 4)
{
    std::vector<std::uint8_t> bytes;
    int error = 0;
    // giflib keeps the address of bytes and writes through it until the file is closed, so the
    // vector must stay in place until then.
    GifFileType* gif = EGifOpen(&bytes, appendBytes, &error);
    GifColorType colors[4] = { { 255, 0, 0 }, { 0, 255, 0 }, { 0, 0, 255 }, { 255, 255, 255 } };
    ColorMapObject* map = GifMakeMapObject(4, colors);
    // Selects the GIF89a format, the version that defines the graphic control blocks written
    // below.
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, canvasWidth, canvasHeight, 2, 0, map);
    for (const GIFFrame& frame : frames) {
        if (frame.delayHundredths >= 0) {
            // The block applies to the image that follows it, so it must be written before the
            // image descriptor. A frame without one has no delay and no disposal of its own.
            GraphicsControlBlock control { frame.disposal, false, frame.delayHundredths, NO_TRANSPARENT_COLOR };
            GifByteType extension[4];
            EGifGCBToExtension(&control, extension);
            EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension);
        }
        EGifPutImageDesc(gif, frame.left, frame.top, frame.width, frame.height, frame.interlaced, nullptr);
        // Holds the picture rows in the order they are stored in the file, because giflib writes
        // lines just as they are handed over.
        std::vector<int> rows;
        if (frame.interlaced) {
            // The four interlace passes as first row and step. For 4 rows they give 0, nothing, 2,
            // then 1 and 3, so the stored order is 0, 2, 1, 3.
            for (auto [start, step] : { std::pair { 0, 8 }, { 4, 8 }, { 2, 4 }, { 1, 2 } })
                for (int y = start; y < frame.height; y += step)
                    rows.push_back(y);
        } else {
            for (int y = 0; y < frame.height; ++y)
                rows.push_back(y);
        }
        for (int y : rows) {
            // The colour depends on the row's place in the picture, not in the file, so that a
            // decoder which fails to reorder interlaced rows gives visibly wrong colours.
            std::vector<GifPixelType> line(frame.width, static_cast<GifPixelType>(frame.colorIndex < 0 ? y % 4 : frame.colorIndex));
            EGifPutLine(gif, line.data(), frame.width);
        }
    }
    // Closing writes the trailer into bytes, so it has to come before they are moved out. The
    // palette is freed separately because giflib works on a copy of it.
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return Data(std::move(bytes));
}

}

TEST(CGImageSourceTests, GifFramesComeWithRawAndClampedDelays)
{
    Data gif = makeGIF({
        { 10, 0, 0, 0, 4, 4 },
        { 20, 1, 0, 0, 4, 4 },
        { 1, 2, 0, 0, 4, 4 },
        { 0, 3, 0, 0, 4, 4 },
        { -1, 0, 0, 0, 4, 4 },
    });
    auto source = CGImageSourceCreateWithData(gif.vector());
    ASSERT_NE(source, nullptr);
    ASSERT_EQ(CGImageSourceGetCount(source), 5u);

    struct Expected {
        std::optional<double> raw, clamped;
        Pixel color;
    };
    // Delays are hundredths of a second. Stored values of 1 and 0 stay 0.01 and 0 in the raw delay
    // but become 0.1 in the clamped one. The last frame has no control block: it still has
    // properties, but both delays are unset.
    const Expected expected[] = {
        { 0.1, 0.1, { 255, 0, 0, 255 } },
        { 0.2, 0.2, { 0, 255, 0, 255 } },
        { 0.01, 0.1, { 0, 0, 255, 255 } },
        { 0.0, 0.1, { 255, 255, 255, 255 } },
        { std::nullopt, std::nullopt, { 255, 0, 0, 255 } },
    };
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        auto properties = source->gifPropertiesAtIndex(i);
        ASSERT_TRUE(properties);
        if (expected[i].raw) {
            ASSERT_TRUE(properties->unclampedDelayTime);
            EXPECT_NEAR(*properties->unclampedDelayTime, *expected[i].raw, 1e-9);
            EXPECT_NEAR(*properties->delayTime, *expected[i].clamped, 1e-9);
        } else {
            EXPECT_FALSE(properties->unclampedDelayTime);
            EXPECT_FALSE(properties->delayTime);
        }
        auto image = CGImageSourceCreateImageAtIndex(source, i);
        ASSERT_NE(image, nullptr);
        Pixel p = pixelOf(*image, 2, 2);
        // Palette colours pass through GIF unchanged, so the comparison allows no tolerance.
        EXPECT_TRUE(near(p, expected[i].color.r, expected[i].color.g, expected[i].color.b, 255, 0)) << describe(p);
    }
    // Valid indices run from 0 to count - 1; the count itself gives neither an image nor
    // properties.
    EXPECT_EQ(CGImageSourceCreateImageAtIndex(source, 5), nullptr);
    EXPECT_FALSE(source->gifPropertiesAtIndex(5));
}

TEST(CGImageSourceTests, PartialFramesAreCompositedWithDisposal)
{
    // Red fills the canvas, then blue covers the top left 2 × 2 and is cleared afterwards, then
    // green covers the bottom right and is undone afterwards, and last a single white pixel lands
    // at the top right. Each frame is read as the full composited canvas, not as its own
    // rectangle.
    Data gif = makeGIF({
        { 10, 0, 0, 0, 4, 4, DISPOSE_DO_NOT },
        { 10, 2, 0, 0, 2, 2, DISPOSE_BACKGROUND },
        { 10, 1, 2, 2, 2, 2, DISPOSE_PREVIOUS },
        { 10, 3, 3, 0, 1, 1 },
    });
    auto source = CGImageSourceCreateWithData(gif.vector());
    ASSERT_EQ(source->count(), 4u);
    auto frame1 = source->imageAtIndex(1);
    EXPECT_TRUE(near(pixelOf(*frame1, 0, 0), 0, 0, 255, 255, 0)) << "new part";
    EXPECT_TRUE(near(pixelOf(*frame1, 3, 3), 255, 0, 0, 255, 0)) << "kept from frame 0";
    auto frame2 = source->imageAtIndex(2);
    // Clearing to the background means transparent here, although the background index in the file
    // is 0, which is red in the palette.
    EXPECT_EQ(pixelOf(*frame2, 0, 0).a, 0) << "frame 1's area was cleared";
    EXPECT_TRUE(near(pixelOf(*frame2, 3, 3), 0, 255, 0, 255, 0));
    auto frame3 = source->imageAtIndex(3);
    EXPECT_TRUE(near(pixelOf(*frame3, 3, 3), 255, 0, 0, 255, 0)) << "frame 2 was undone";
    EXPECT_TRUE(near(pixelOf(*frame3, 3, 0), 255, 255, 255, 255, 0));
}

TEST(CGImageSourceTests, InterlacedRowsComeOutInOrder)
{
    // With colour -1 each row carries its own number as its colour. The rows are stored as 0, 2,
    // 1, 3, so without reordering row 1 would come out blue instead of green.
    auto source = CGImageSource::createWithData(makeGIF({ { 10, -1, 0, 0, 4, 4, DISPOSAL_UNSPECIFIED, true } }).vector());
    ASSERT_NE(source, nullptr);
    ASSERT_EQ(source->count(), 1u);
    const Pixel expected[] = { { 255, 0, 0, 255 }, { 0, 255, 0, 255 }, { 0, 0, 255, 255 }, { 255, 255, 255, 255 } };
    for (int y = 0; y < 4; ++y)
        EXPECT_TRUE(near(pixelOf(*source->imageAtIndex(0), 1, y), expected[y].r, expected[y].g, expected[y].b, 255, 0)) << y;
}

TEST(CGImageSourceTests, RawDelayGivesItsUnclampedAndClampedDelays)
{
    struct Case {
        unsigned hundredths;
        double unclamped, clamped;
    };
    // The clamp replaces delays of 0 and 1 hundredths by 0.1 seconds and leaves 2 as it is, so the
    // boundary lies between 1 and 2. The largest value, 65535, fills the 16-bit field. An unset
    // delay would show up as -1 and fail.
    for (Case c : { Case { 0, 0, 0.1 }, Case { 1, 0.01, 0.1 }, Case { 2, 0.02, 0.02 }, Case { 10, 0.1, 0.1 }, Case { 65535, 655.35, 655.35 } }) {
        SCOPED_TRACE(c.hundredths);
        auto properties = CGImageSource::GIFProperties::fromRawDelay(c.hundredths);
        EXPECT_DOUBLE_EQ(properties.unclampedDelayTime.value_or(-1), c.unclamped);
        EXPECT_DOUBLE_EQ(properties.delayTime.value_or(-1), c.clamped);
    }
}

TEST(CGImageSourceTests, DamagedOrHugeGifsAreHandledSafely)
{
    Data gif = makeGIF({ { -1, 1, 0, 0, 4, 4 }, { -1, 2, 0, 0, 4, 4 } });
    std::vector<std::uint8_t> bytes = gif.vector();
    // Cut inside the second frame: the first one survives.
    std::size_t second = 0;
    // The 13-byte header and the 12-byte palette end at offset 25, and since these frames have no
    // control block the first image descriptor starts right there. The byte 0x2C opens a
    // descriptor; its second occurrence is taken as the second frame.
    for (std::size_t i = 25, seen = 0; i < bytes.size(); ++i) {
        if (bytes[i] == 0x2C && ++seen == 2) {
            second = i;
            break;
        }
    }
    ASSERT_GT(second, 0u);
    // The 10-byte descriptor is followed by the code size and the length of the first data block.
    // Keeping 12 bytes cuts the file just before that block's contents.
    auto truncated = CGImageSource::createWithData(std::span(bytes.data(), second + 12));
    ASSERT_NE(truncated, nullptr);
    EXPECT_EQ(truncated->count(), 1u);

    // A frame that claims 60000 × 60000 pixels is refused before anything is allocated for it.
    std::vector<std::uint8_t> huge = bytes;
    std::size_t first = 25;
    ASSERT_EQ(huge[first], 0x2C);
    // Within the descriptor the width is at offset 5 and the height at 7, both little-endian:
    // 0x60, 0xEA reads as 0xEA60, which is 60000.
    for (std::size_t at : { first + 5, first + 7 }) {
        huge[at] = 0x60;
        huge[at + 1] = 0xEA;
    }
    EXPECT_EQ(CGImageSource::createWithData(huge), nullptr);
}

namespace {

// The peak resident size of this process, in bytes.
std::size_t peakResidentBytes()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    // Linux reports this value in kilobytes. It is a peak and never goes down, so the difference
    // of two calls shows how far the process rose above its earlier maximum.
    return std::size_t(usage.ru_maxrss) * 1024;
}

// A GIF of 1 × 1 frames whose logical screen (bytes 6-9, little-endian width, then height)
// claims the canvas.
std::vector<std::uint8_t> gifWithCanvas(int width, int height, std::size_t frames = 1)
{
    std::vector<std::uint8_t> bytes = makeGIF(std::vector<GIFFrame>(frames, { -1, 1, 0, 0, 1, 1 })).vector();
    bytes[6] = width & 0xFF, bytes[7] = width >> 8, bytes[8] = height & 0xFF, bytes[9] = height >> 8;
    return bytes;
}

// The offset of the first marker with the code among those before the first scan's data, or
// the size when there is none.
std::size_t jpegMarker(const std::vector<std::uint8_t>& jpeg, std::uint8_t code)
{
    // Starts after the two-byte start marker. Each segment is 0xFF, a code and a big-endian length
    // that counts its own two bytes but not the marker, so the next one is 2 + length further on.
    // The walk stops at 0xDA, the scan header, because the data behind it has no such lengths.
    std::size_t at = 2;
    while (at + 3 < jpeg.size() && jpeg[at + 1] != code && jpeg[at + 1] != 0xDA)
        at += 2 + (jpeg[at + 2] << 8 | jpeg[at + 3]);
    // The loop also ends at the scan header or near the end of the data, so the code is compared
    // again to tell a match from a miss. Searching for 0xDA itself works too.
    return at + 3 < jpeg.size() && jpeg[at + 1] == code ? at : jpeg.size();
}

// A small JPEG of ours whose frame header (SOF0: height, then width, big-endian) claims the size.
std::vector<std::uint8_t> jpegClaiming(int width, int height)
{
    std::vector<std::uint8_t> jpeg = UIImageJPEGRepresentation(solid(CGSizeMake(8, 8), 1, UIColor::redColor()), 0.5)->vector();
    std::size_t frame = jpegMarker(jpeg, 0xC0);
    // The marker, the length and the precision byte come before the size, hence offset 5 for the
    // height and 7 for the width. Without a SOF0 marker the JPEG is returned unchanged, so a
    // caller relying on the claim should check that the marker is there.
    if (frame + 9 < jpeg.size()) {
        jpeg[frame + 5] = height >> 8, jpeg[frame + 6] = height & 0xFF;
        jpeg[frame + 7] = width >> 8, jpeg[frame + 8] = width & 0xFF;
    }
    return jpeg;
}

// Each case is refused without the process growing by more than a few megabytes.
void expectRefusedCheaply(const std::vector<std::pair<const char*, std::vector<std::uint8_t>>>& cases)
{
    for (const auto& [name, bytes] : cases) {
        const std::size_t before = peakResidentBytes();
        EXPECT_EQ(CGImageSource::createWithData(bytes), nullptr) << name;
        // The limit is 32 MiB. A 65500 × 65500 picture at 4 bytes a pixel would need about 17 GB,
        // so decoding it first and refusing it later could not pass.
        EXPECT_LT(peakResidentBytes() - before, std::size_t(32) << 20) << name;
    }
}

}

TEST(CGImageSourceTests, ImagesOverThePixelBudgetAreRefusedBeforeAnythingIsAllocated)
{
    std::vector<std::uint8_t> jpeg = jpegClaiming(65500, 65500);
    ASSERT_LT(jpegMarker(jpeg, 0xC0), jpeg.size());

    // 8192 × 8192 is 67108864 pixels, and one more row goes past it. Frames count as full canvases
    // however small they are: five of 4096 × 4096 make 83886080 pixels, while four would make
    // exactly 67108864.
    const std::pair<const char*, std::vector<std::uint8_t>> cases[] = {
        // 18 bytes asking for an 18220 x 17993 canvas, then a broken image record.
        { "GIF, 18-byte header", { 0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x2c, 0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x2c, 0x00, 0x29, 0x00, 0x00 } },
        { "GIF, 30000 x 30000 canvas, one 1 x 1 frame", gifWithCanvas(30000, 30000) },
        { "GIF, one row over the budget", gifWithCanvas(8192, 8193) },
        { "GIF, 4096 x 4096 canvas, five 1 x 1 frames", gifWithCanvas(4096, 4096, 5) },
        { "JPEG, 65500 x 65500", jpeg },
    };
    expectRefusedCheaply({ std::begin(cases), std::end(cases) });
}

// 8000 × 8000 is 64000000 pixels and fifteen canvases of 2000 × 2000 are 60000000, both below the
// 67108864 of an 8192 × 8192 picture. The size alone is thus no reason to refuse these files; the
// small amount of data behind the claim has to be.
TEST(CGImageSourceTests, SmallFilesClaimingPicturesTheirDataCannotFillAreRefusedCheaply)
{
    std::vector<std::uint8_t> jpeg = jpegClaiming(8000, 8000);
    std::size_t scan = jpegMarker(jpeg, 0xDA);
    ASSERT_LT(scan, jpeg.size());
    // Keeps everything up to the end of the scan header, 2 marker bytes plus its length, and drops
    // the compressed data after it.
    std::vector<std::uint8_t> cutAfterScanHeader(jpeg.begin(), jpeg.begin() + scan + 2 + (jpeg[scan + 2] << 8 | jpeg[scan + 3]));

    std::vector<std::uint8_t> frameWithoutData = gifWithCanvas(8000, 8000);
    // The image descriptor follows the 13-byte header and the 4-colour table.
    constexpr std::size_t descriptor = 13 + 12;
    ASSERT_EQ(frameWithoutData[descriptor], 0x2C);
    // The frame is made as large as the canvas, so the file is consistent in its sizes and lacks
    // only the data. 8000 is 0x1F40, stored as 0x40, 0x1F.
    for (std::size_t at : { descriptor + 5, descriptor + 7 })
        frameWithoutData[at] = 8000 & 0xFF, frameWithoutData[at + 1] = 8000 >> 8;

    // Without frames the file is only the header, the palette and the trailer, with no picture
    // data at all.
    std::vector<std::uint8_t> noFrames = makeGIF({}).vector();
    noFrames[6] = noFrames[8] = 8000 & 0xFF, noFrames[7] = noFrames[9] = 8000 >> 8;

    expectRefusedCheaply({
        { "JPEG, 8000 x 8000 with 20 bytes of scan data", jpeg },
        { "JPEG, 8000 x 8000 cut after its scan header", cutAfterScanHeader },
        { "GIF, 8000 x 8000 canvas without a frame", noFrames },
        { "GIF, 8000 x 8000 canvas, one 1 x 1 frame", gifWithCanvas(8000, 8000) },
        { "GIF, 8000 x 8000 frame with a few bytes of data", frameWithoutData },
        { "GIF, 2000 x 2000 canvas, fifteen 1 x 1 frames", gifWithCanvas(2000, 2000, 15) },
    });
}

TEST(CGImageSourceTests, ALargeGifWhoseFramesCarryTheirDataIsRead)
{
    // One colour compresses as well as a GIF can, and still carries enough data for its canvas.
    constexpr int kSide = 2100;
    Data gif = makeGIF({ { 10, 2, 0, 0, kSide, kSide } }, kSide, kSide);
    // 2100 × 2100 is 4410000 pixels. The canvas must be above this constant, or the rule on data
    // size would not apply and the test would prove nothing; raise kSide if the constant grows.
    ASSERT_GT(std::size_t(kSide) * kSide, CGImageSource::kGIFPixelsFreeOfData);
    auto source = CGImageSource::createWithData(gif.vector());
    ASSERT_NE(source, nullptr) << gif.length() << " bytes";
    ASSERT_EQ(source->count(), 1u);
    // The last pixel of the last row is read, so the picture must have been decoded to its end.
    EXPECT_TRUE(near(pixelOf(*source->imageAtIndex(0), kSide - 1, kSide - 1), 0, 0, 255, 255, 0));
}

TEST(CGImageSourceTests, StillImagesHaveOneFrameWithoutGifProperties)
{
    auto png = *UIImagePNGRepresentation(solid(CGSizeMake(3, 3), 1, UIColor::redColor()));
    auto source = CGImageSource::createWithData(png.vector());
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->count(), 1u);
    // A still image has no GIF properties even at a valid index, unlike a GIF frame without a
    // control block, which has properties with unset delays.
    EXPECT_FALSE(source->gifPropertiesAtIndex(0));
    EXPECT_EQ(CGImageSource::createWithData(Data::dataWithString("nope").vector()), nullptr);
}

TEST(UIImageTests, GifDataGivesItsFirstFrame)
{
    auto image = UIImage::imageWithData(makeGIF({ { 10, 1, 0, 0, 4, 4 }, { 10, 2, 0, 0, 4, 4 } }));
    ASSERT_NE(image, nullptr);
    // Decoding a GIF this way gives a still image: the second, blue frame is dropped and the list
    // of frames stays empty.
    EXPECT_TRUE(image->images().empty());
    EXPECT_TRUE(near(pixelOf(*image->CGImage(), 1, 1), 0, 255, 0, 255, 0));
}

TEST(UIImageTests, NamedImageInABundleFallsBackToItsLanguageFolder)
{
    auto folder = scratchFolder("Pictures.bundle");
    std::filesystem::create_directories(folder / "en.lproj");
    // The colour tells where a file was found: red lies at the top level and blue in en.lproj. The
    // name shared exists in both, local only in the language folder.
    auto red = solid(CGSizeMake(4, 4), 2, UIColor::redColor());
    auto blue = solid(CGSizeMake(4, 4), 2, UIColor::blueColor());
    ASSERT_TRUE(UIImagePNGRepresentation(red)->writeToFile((folder / "shared@2x.png").string()));
    ASSERT_TRUE(UIImagePNGRepresentation(blue)->writeToFile((folder / "en.lproj" / "local@2x.png").string()));
    ASSERT_TRUE(UIImagePNGRepresentation(blue)->writeToFile((folder / "en.lproj" / "shared@2x.png").string()));
    auto bundle = NSBundle::bundleWithPath(folder.string());
    ASSERT_NE(bundle, nullptr);
    auto shared = UIImage::imageNamed("shared", bundle);
    ASSERT_NE(shared, nullptr);
    EXPECT_TRUE(near(pixelOf(*shared->CGImage(), 2, 2), 255, 0, 0, 255, 0)) << "the top level comes first";
    auto local = UIImage::imageNamed("local", bundle);
    ASSERT_NE(local, nullptr);
    // The @2x suffix must be read in the language folder just as it is at the top level.
    EXPECT_EQ(local->scale(), 2);
    EXPECT_EQ(UIImage::imageNamed("absent", bundle), nullptr);
}
