/*
 * Feeds small drawn images to the helpers that colour, stretch, round, blur and encode images,
 * then reads single pixels of the results. Sizes and rectangles are in points but pixel() counts
 * in pixels, so a coordinate has to be multiplied by the image's scale: point 5 is pixel 10 at
 * scale 2. Flat colours and hard edges are used as input because their exact result is known
 * beforehand. Refused input is expected to give a null image.
 */
#include "QVBluetoothUIKitFoundation/UIImage/UIImage+ImageEffects.h"
#include "QVBluetoothUIKitFoundation/UIImage/UIImage+ImageGenerator.h"
#include "QVBluetoothUIKitFoundation/UIImage/UIImage+QVCreater.h"
#include "QVBluetoothUIKitFoundation/UIImage/UIImage+QVDStretching.h"
#include "QVBluetoothUIKitFoundation/UIImage/UIImage+QVWCorner.h"
#include "QVBluetoothUIKitFoundation/UIImage/UIImage+QVWMostColor.h"
#include "QVBluetoothUIKitFoundation/UIImage/UIImage+QVWQRCode.h"
#include "QVBluetoothUIKitFoundation/UIImage/UIImage+Resizable.h"
#include "graphics/QRCodeDetector.h"
#include "graphics/UIGraphics.h"

#include <gtest/gtest.h>

namespace {

// Packed from the high byte down as alpha, red, green, blue, so these two are fully opaque.
constexpr std::uint32_t kRedPixel = 0xFFFF0000;
constexpr std::uint32_t kBluePixel = 0xFF0000FF;
constexpr std::uint32_t kClear = 0;

// For 0xFF336699 these four give 0xFF, 0x33, 0x66 and 0x99.
std::uint32_t alphaOf(std::uint32_t pixel) { return pixel >> 24; }
std::uint32_t redOf(std::uint32_t pixel) { return (pixel >> 16) & 0xFF; }
std::uint32_t greenOf(std::uint32_t pixel) { return (pixel >> 8) & 0xFF; }
std::uint32_t blueOf(std::uint32_t pixel) { return pixel & 0xFF; }

// A point-sized picture drawn by the callback into a context of the scale.
std::shared_ptr<UIImage> drawn(CGSize size, CGFloat scale, const std::function<void(const CGContextRef&)>& draw)
{
    // The false asks for a context that is not opaque, so whatever the callback leaves undrawn
    // stays clear.
    UIGraphicsBeginImageContextWithOptions(size, false, scale);
    draw(UIGraphicsGetCurrentContext());
    // The picture has to be taken while the context is still current; the end call below closes it
    // and keeps begin and end paired.
    auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return image;
}

void fill(const CGContextRef& context, const std::shared_ptr<UIColor>& color, CGRect rect)
{
    CGContextSetFillColorWithColor(context, color->CGColor());
    CGContextFillRect(context, rect);
}

std::uint32_t pixel(const std::shared_ptr<UIImage>& image, std::size_t x, std::size_t y)
{
    return image->CGImage()->pixelAt(x, y);
}

class ImageUtilities : public testing::Test {
protected:
    // Set before each test, because images made without a scale of their own may take the
    // screen's, as the offset image does below.
    void SetUp() override { UIGraphicsSetMainScreenScale(2); }
};

}

TEST_F(ImageUtilities, ColourImages)
{
    auto dot = imageWithColor(UIColor::redColor());
    ASSERT_TRUE(dot);
    EXPECT_EQ(dot->size(), CGSizeMake(1, 1));
    // The one-colour image has scale 1 although the screen's is 2, so its points and pixels are
    // the same.
    EXPECT_EQ(dot->scale(), 1);
    EXPECT_EQ(pixel(dot, 0, 0), kRedPixel);
    EXPECT_EQ(imageWithColor(nullptr), nullptr);
    // One side of zero is enough for a refusal.
    EXPECT_EQ(imageWithColor(UIColor::redColor(), CGSizeMake(0, 5)), nullptr);

    // The rectangle keeps its origin inside a canvas of its size.
    auto offset = qvw_imageWithColor(UIColor::blueColor(), CGRectMake(10, 10, 20, 20));
    ASSERT_TRUE(offset);
    EXPECT_EQ(offset->scale(), 2);
    // The canvas is 20 points, or 40 pixels, and the rectangle starts at point 10, pixel 20. Pixel
    // 10 therefore lies before it and pixel 30 inside; the part beyond the canvas is cut off.
    EXPECT_EQ(pixel(offset, 10, 10), kClear);
    EXPECT_EQ(pixel(offset, 30, 30), kBluePixel);
}

TEST_F(ImageUtilities, ShapeFilledWithColour)
{
    // Opaque in the top half only.
    auto shape = drawn(CGSizeMake(10, 10), 2, [](const CGContextRef& c) { fill(c, UIColor::greenColor(), CGRectMake(0, 0, 10, 5)); });
    auto tinted = qvw_imageWithColor(*shape, UIColor::redColor());
    ASSERT_TRUE(tinted);
    EXPECT_EQ(tinted->scale(), 2);
    // Row 2 is point 1, in the opaque half, and row 17 is point 8.5, in the clear half. Only the
    // shape's opacity counts: none of its green remains.
    EXPECT_EQ(pixel(tinted, 10, 2), kRedPixel);
    EXPECT_EQ(pixel(tinted, 10, 17), kClear);
}

TEST_F(ImageUtilities, StretchingCaps)
{
    auto image = imageWithColor(UIColor::redColor(), CGSizeMake(100, 40));
    struct Case {
        std::shared_ptr<UIImage> stretched;
        UIEdgeInsets insets;
    };
    // Insets run top, left, bottom, right. On the 100 x 40 image a left cap of 10 leaves 90 on the
    // right, and the height is halved to 20 and 20. The last row keeps one point free in the
    // middle: (100 - 1) / 2 = 49.5 and (40 - 1) / 2 = 19.5.
    const Case cases[] = {
        { qvd_stretchingLeft(*image, 10), UIEdgeInsetsMake(20, 10, 20, 90) },
        { qvd_stretchingRight(*image, 10), UIEdgeInsetsMake(20, 90, 20, 10) },
        { qvd_stretchingCenter(*image), UIEdgeInsetsMake(20, 50, 20, 50) },
        { qvd_stretchingBottom(*image, 10), UIEdgeInsetsMake(30, 50, 10, 50) },
        { resizableImage(*image), UIEdgeInsetsMake(19.5, 49.5, 19.5, 49.5) },
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.stretched);
        EXPECT_TRUE(c.stretched->isResizable());
        EXPECT_EQ(c.stretched->capInsets(), c.insets);
    }
    // Odd sides are rounded down: 11 / 2 gives 5 and 7 / 2 gives 3.
    EXPECT_EQ(qvd_stretchingCenter(*imageWithColor(UIColor::redColor(), CGSizeMake(11, 7)))->capInsets(), UIEdgeInsetsMake(3, 5, 3, 5));
}

TEST_F(ImageUtilities, RoundedCorners)
{
    auto square = imageWithColor(UIColor::redColor(), CGSizeMake(100, 100));
    auto all = qvw_drawRectWithRoundedCorner(*square, 20, CGSizeMake(100, 100), UIRectCornerAllCorners);
    ASSERT_TRUE(all);
    EXPECT_EQ(all->CGImage()->width(), 200u);
    // Pixel 2 is point 1, about 26.9 points from the arc's centre at (20, 20), so it lies outside
    // the radius of 20.
    EXPECT_EQ(pixel(all, 2, 2), kClear);
    EXPECT_EQ(pixel(all, 197, 197), kClear);
    EXPECT_EQ(pixel(all, 100, 100), kRedPixel);
    auto one = qvw_drawRectWithRoundedCorner(*square, 20, CGSizeMake(100, 100), UIRectCornerTopLeft);
    EXPECT_EQ(pixel(one, 2, 2), kClear);
    EXPECT_EQ(pixel(one, 197, 2), kRedPixel);
}

TEST_F(ImageUtilities, MostFrequentColour)
{
    auto flat = imageWithColor(UIColor::colorWithRed(0.2, 0.4, 0.6, 1), CGSizeMake(7, 3));
    std::shared_ptr<UIColor> color = qvw_mostColor(*flat);
    ASSERT_TRUE(color);
    // The colour passes through 8-bit channels, so it may come back up to one step of 1/255 away.
    EXPECT_NEAR(color->rgba().red, 0.2, 1.0 / 255);
    EXPECT_NEAR(color->rgba().green, 0.4, 1.0 / 255);
    EXPECT_NEAR(color->rgba().blue, 0.6, 1.0 / 255);

    // Red covers 400 of the 1600 pixels and blue the other 1200. An average would be purple, so
    // pure blue shows that pixels are counted.
    auto mostlyBlue = drawn(CGSizeMake(40, 40), 1, [](const CGContextRef& c) {
        fill(c, UIColor::blueColor(), CGRectMake(0, 0, 40, 40));
        fill(c, UIColor::redColor(), CGRectMake(0, 0, 20, 20));
    });
    EXPECT_TRUE(UIColorIsEqual(qvw_mostColor(*mostlyBlue), UIColor::colorWithRed(0, 0, 1, 1)));
}

TEST_F(ImageUtilities, QRCodeReadsBack)
{
    auto code = qv_imageWithQr("https://example.com/bind?code=中文", 200);
    ASSERT_TRUE(code);
    EXPECT_EQ(code->size().width, code->size().height);
    // The requested side is an upper limit; the code may come out somewhat smaller, but not by a
    // quarter.
    EXPECT_LE(code->size().width, 200);
    EXPECT_GT(code->size().width, 150);
    EXPECT_EQ(QRCodeDetector::messagesInImage(*code->CGImage()), std::vector<std::string> { "https://example.com/bind?code=中文" });
    // Modules are sharp: only black and white pixels.
    for (std::size_t x = 0; x < code->CGImage()->width(); x += 3) {
        std::uint32_t grey = blueOf(pixel(code, x, code->CGImage()->height() / 2));
        EXPECT_TRUE(grey == 0 || grey == 255) << x;
    }
}

TEST_F(ImageUtilities, BlurBoxSizes)
{
    // The values fit radius x scale x 3 x sqrt(2 pi) / 4 + 0.5, rounded down and raised to the
    // next odd number. 20 at scale 2 gives 75.7, so 75; 1 at scale 2 gives 4.26, so 4 and then 5.
    // An odd box has a middle pixel.
    EXPECT_EQ(applyBlurBoxSize(20, 2), 75u);
    EXPECT_EQ(applyBlurBoxSize(30, 2), 113u);
    EXPECT_EQ(applyBlurBoxSize(10, 1), 19u);
    EXPECT_EQ(applyBlurBoxSize(1, 2), 5u);
}

TEST_F(ImageUtilities, BlurAndSaturation)
{
    // Black on the left half, white on the right.
    auto halves = drawn(CGSizeMake(40, 20), 2, [](const CGContextRef& c) {
        fill(c, UIColor::whiteColor(), CGRectMake(0, 0, 40, 20));
        fill(c, UIColor::blackColor(), CGRectMake(0, 0, 20, 20));
    });
    auto copy = applyBlurWithRadius(*halves, 0, nullptr, 1, nullptr);
    ASSERT_TRUE(copy);
    // Zero radius, no tint and saturation 1 leave nothing to change, so both halves keep their
    // pixels.
    EXPECT_EQ(pixel(copy, 10, 10), pixel(halves, 10, 10));
    EXPECT_EQ(pixel(copy, 70, 10), pixel(halves, 70, 10));

    auto blurred = applyBlurWithRadius(*halves, 5, nullptr, 1, nullptr);
    // Column 40 is where black meets white in the 80-pixel row, so the blur mixes them there. The
    // wide range avoids depending on exact weights; column 0 is too far away to pick up any white.
    std::uint32_t edge = redOf(pixel(blurred, 40, 20));
    EXPECT_GT(edge, 60u);
    EXPECT_LT(edge, 200u);
    EXPECT_EQ(redOf(pixel(blurred, 0, 20)), 0u);

    auto tinted = applyBlurWithRadius(*halves, 0, UIColor::colorWithRed(1, 0, 0, 1), 1, nullptr);
    // An opaque tint hides what is below it, so even the white half turns pure red.
    EXPECT_EQ(pixel(tinted, 70, 10), kRedPixel);

    // The saturation change shows only with a blur, which a flat colour does not change.
    auto red = imageWithColor(UIColor::colorWithRed(0.8, 0.2, 0.2, 1), CGSizeMake(4, 4));
    EXPECT_EQ(pixel(applyBlurWithRadius(*red, 0, nullptr, 0, nullptr), 1, 1), pixel(red, 1, 1));
    auto grey = applyBlurWithRadius(*red, 2, nullptr, 0, nullptr);
    std::uint32_t p = pixel(grey, 1, 1);
    // Equal channels mean grey; the tolerance of 2 allows for rounding.
    EXPECT_NEAR(double(redOf(p)), double(greenOf(p)), 2);
    EXPECT_NEAR(double(greenOf(p)), double(blueOf(p)), 2);
    EXPECT_EQ(alphaOf(p), 255u);

    auto light = applyLightEffect(*halves);
    ASSERT_TRUE(light);
    EXPECT_EQ(light->size(), halves->size());
    EXPECT_TRUE(applyTintEffectWithColor(*halves, UIColor::colorWithWhite(0.5, 1)));
    EXPECT_TRUE(applyDarkEffect(*halves));
    EXPECT_TRUE(applyExtraLightEffect(*halves));
}

TEST_F(ImageUtilities, BlurRefusals)
{
    // Half a point at scale 2 is one whole pixel, so the image itself exists and it is the blur
    // that turns it down.
    auto tiny = drawn(CGSizeMake(0.5, 10), 2, [](const CGContextRef&) { });
    ASSERT_TRUE(tiny);
    EXPECT_EQ(applyBlurWithRadius(*tiny, 10, nullptr, 1, nullptr), nullptr);
    auto image = imageWithColor(UIColor::redColor(), CGSizeMake(10, 10));
    // An image object without a bitmap is refused both as the mask and as the source.
    auto noBitmap = std::make_shared<UIImage>(nullptr, 1);
    EXPECT_EQ(applyBlurWithRadius(*image, 10, nullptr, 1, noBitmap), nullptr);
    EXPECT_EQ(applyBlurWithRadius(*noBitmap, 10, nullptr, 1, nullptr), nullptr);
}

TEST_F(ImageUtilities, QuickBlur)
{
    auto image = imageWithColor(UIColor::redColor(), CGSizeMake(30, 20));
    // 0.01 is refused while 0.02 below is accepted. Values outside 0 to 1 are not refused and
    // still give an image.
    EXPECT_EQ(applyBlurOnImage(image, 0.01), nullptr);
    EXPECT_EQ(applyBlurOnImage(nullptr, 0.5), nullptr);
    for (CGFloat fraction : { 0.02, 0.1, 1.5, -1.0 }) {
        auto blurred = applyBlurOnImage(image, fraction);
        ASSERT_TRUE(blurred) << fraction;
        EXPECT_EQ(blurred->CGImage()->width(), 30u);
        // Blurring a flat colour returns the same colour, so this holds for whatever strength is
        // used.
        EXPECT_EQ(pixel(blurred, 15, 10), kRedPixel) << fraction;
    }
}
