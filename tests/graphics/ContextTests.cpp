/*
 * Draws into small bitmaps and reads single pixels back to check the graphics context, images,
 * masks, gradients and paths. Two kinds of context run through the tests: bitmap contexts, whose y
 * axis points up, and image contexts, which sit on a stack of current contexts, point y down and
 * may be scaled. Pixels are read from a finished image with row 0 at the top, so the expected rows
 * depend on the kind of context. Colour values are premultiplied by alpha, so red at alpha 0.5
 * reads back as 128, 0, 0, 128.
 */
#include "graphics/CGContext.h"
#include "graphics/UIBezierPath.h"

#include "GraphicsTestSupport.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <numbers>
#include <utility>

namespace {

// Coordinates are pixels counted from the top left, whatever transform the context has. The image
// made for the reading is dropped afterwards.
Pixel at(const CGContextRef& context, std::size_t x, std::size_t y)
{
    return pixelOf(*CGBitmapContextCreateImage(context), x, y);
}

// Null data leaves the memory to the context, and 0 bytes per row leaves the row length to it as
// well.
CGContextRef nativeBitmap(std::size_t width, std::size_t height)
{
    return CGBitmapContextCreate(nullptr, width, height, 8, 0, CGColorSpaceCreateDeviceRGB(),
        kCGImageAlphaPremultipliedFirst | kCGBitmapByteOrder32Little);
}

}

TEST(CGContextTests, BitmapLayoutsHoldPremultipliedBytesInTheirOrder)
{
    struct Case {
        const char* name;
        CGColorSpaceRef space;
        CGBitmapInfo info;
        std::size_t bytesPerPixel;
        std::vector<std::uint8_t> expected; // one pixel after filling red at alpha 0.5
    };
    // Half of 255 is 127.5, hence 128 for red and for alpha, placed where each layout puts them.
    // RGBX has no alpha, so red is blended over the black memory and the unused byte reads 255.
    // The single grey byte is half the level that red converts to.
    const Case cases[] = {
        { "RGBA premultiplied last", CGColorSpaceCreateDeviceRGB(), kCGImageAlphaPremultipliedLast, 4, { 128, 0, 0, 128 } },
        { "ARGB premultiplied first", CGColorSpaceCreateDeviceRGB(), kCGImageAlphaPremultipliedFirst, 4, { 128, 128, 0, 0 } },
        { "BGRA little endian", CGColorSpaceCreateDeviceRGB(), kCGImageAlphaPremultipliedFirst | kCGBitmapByteOrder32Little, 4, { 0, 0, 128, 128 } },
        { "RGBX", CGColorSpaceCreateDeviceRGB(), kCGImageAlphaNoneSkipLast, 4, { 128, 0, 0, 255 } },
        { "grey", CGColorSpaceCreateDeviceGray(), kCGImageAlphaNone, 1, { 27 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the context that draws into it, so it is destroyed after the context.
        std::vector<std::uint8_t> memory(50 * 50 * c.bytesPerPixel, 0);
        auto context = CGBitmapContextCreate(memory.data(), 50, 50, 8, 50 * c.bytesPerPixel, c.space, c.info);
        ASSERT_NE(context, nullptr);
        CGContextSetRGBFillColor(context, 1, 0, 0, 0.5);
        CGContextFillRect(context, CGRectMake(0, 0, 50, 50));
        // Takes the first pixel of row 25, since each row has 50 pixels; with four bytes per pixel
        // that is offset 5000.
        std::vector<std::uint8_t> pixel(memory.begin() + 25 * 50 * c.bytesPerPixel, memory.begin() + 25 * 50 * c.bytesPerPixel + c.bytesPerPixel);
        for (std::size_t i = 0; i < c.bytesPerPixel; ++i)
            EXPECT_NEAR(pixel[i], c.expected[i], 1) << "byte " << i;
        EXPECT_EQ(CGBitmapContextGetData(context), memory.data());
    }
}

TEST(CGContextTests, RefusesLayoutsItCannotDraw)
{
    auto rgb = CGColorSpaceCreateDeviceRGB();
    // In order: alpha that is not premultiplied, 16 bits per component, 20 bytes for rows that
    // need 10 * 4 = 40, no width, and grey together with alpha.
    EXPECT_EQ(CGBitmapContextCreate(nullptr, 10, 10, 8, 40, rgb, kCGImageAlphaLast), nullptr);
    EXPECT_EQ(CGBitmapContextCreate(nullptr, 10, 10, 16, 80, rgb, kCGImageAlphaPremultipliedLast), nullptr);
    EXPECT_EQ(CGBitmapContextCreate(nullptr, 10, 10, 8, 20, rgb, kCGImageAlphaPremultipliedLast), nullptr) << "rows too short";
    EXPECT_EQ(CGBitmapContextCreate(nullptr, 0, 10, 8, 0, rgb, kCGImageAlphaPremultipliedLast), nullptr);
    EXPECT_EQ(CGBitmapContextCreate(nullptr, 10, 10, 8, 0, CGColorSpaceCreateDeviceGray(), kCGImageAlphaPremultipliedLast), nullptr);
}

TEST(CGContextTests, BitmapSpaceIsYUpAndImageContextsAreYDown)
{
    auto bitmap = nativeBitmap(10, 10);
    CGContextSetRGBFillColor(bitmap, 1, 0, 0, 1);
    // With y up, heights 0 to 5 are the lower five rows, 5 to 9 counted from the top.
    CGContextFillRect(bitmap, CGRectMake(0, 0, 10, 5));
    EXPECT_EQ(at(bitmap, 5, 8).a, 255) << "y = 0 is the bottom row";
    EXPECT_EQ(at(bitmap, 5, 1).a, 0);
    EXPECT_EQ(CGContextGetCTM(bitmap), CGAffineTransformIdentity);

    UIGraphicsBeginImageContextWithOptions(CGSizeMake(10, 10), false, 2);
    auto image = UIGraphicsGetCurrentContext();
    // At scale 2 the bitmap is 20 pixels high. The matrix takes y to 20 - 2y, so y = 0 lands on
    // the top edge and the fill to y = 5 covers rows 0 to 9.
    EXPECT_EQ(CGContextGetCTM(image), (CGAffineTransform { 2, 0, 0, -2, 0, 20 }));
    CGContextSetRGBFillColor(image, 1, 0, 0, 1);
    CGContextFillRect(image, CGRectMake(0, 0, 10, 5));
    EXPECT_EQ(at(image, 10, 2).a, 255) << "y = 0 is the top row";
    EXPECT_EQ(at(image, 10, 18).a, 0);
    UIGraphicsEndImageContext();
}

TEST(CGContextTests, DrawImageStandsUprightInYUpSpaceOnly)
{
    // The test image is red in its upper half only, so row 0 against row 3 tells which way up it
    // was drawn.
    auto topRed = drawImage(CGSizeMake(4, 4), 1, [](CGContext& c) {
        c.setFillColor(UIColor::redColor()->CGColor());
        c.fillRect(CGRectMake(0, 0, 4, 2));
    })->CGImage();
    auto bitmap = nativeBitmap(4, 4);
    CGContextDrawImage(bitmap, CGRectMake(0, 0, 4, 4), topRed);
    EXPECT_EQ(at(bitmap, 1, 0).a, 255);
    EXPECT_EQ(at(bitmap, 1, 3).a, 0);

    auto flipped = drawImage(CGSizeMake(4, 4), 1, [&](CGContext& c) { c.drawImage(CGRectMake(0, 0, 4, 4), topRed); });
    EXPECT_EQ(pixelOf(*flipped->CGImage(), 1, 0).a, 0) << "upside down, as on the platform";
    EXPECT_EQ(pixelOf(*flipped->CGImage(), 1, 3).a, 255);

    // The usual cure: flip the space before drawing.
    auto upright = drawImage(CGSizeMake(4, 4), 1, [&](CGContext& c) {
        // The two calls together take y to 4 - y, which maps the rectangle onto itself upside
        // down. In the opposite order y would go to -(y + 4), outside the bitmap.
        c.translateCTM(0, 4);
        c.scaleCTM(1, -1);
        c.drawImage(CGRectMake(0, 0, 4, 4), topRed);
    });
    EXPECT_EQ(pixelOf(*upright->CGImage(), 1, 0).a, 255);
}

TEST(CGContextTests, ClipToMaskUsesAlphaOrGreyLevel)
{
    auto leftHalf = drawImage(CGSizeMake(8, 8), 1, [](CGContext& c) {
        c.setFillColor(UIColor::blackColor()->CGColor());
        c.fillRect(CGRectMake(0, 0, 4, 8));
    })->CGImage();
    // A grey image has no alpha, so its level takes over: 255 lets drawing through and 0 blocks
    // it. The halves are the reverse of the alpha mask, so a mix-up of the two rules would show.
    std::vector<std::uint8_t> grey(8 * 8, 0);
    for (int y = 0; y < 8; ++y)
        for (int x = 4; x < 8; ++x)
            grey[y * 8 + x] = 255;
    auto rightHalfGrey = CGImage::createWithData(grey.data(), 8, 8, 8, *CGBitmapLayout::make(CGColorSpaceCreateDeviceGray(), 8, kCGImageAlphaNone));

    struct Case {
        const char* name;
        CGImageRef mask;
        int shownX, hiddenX;
    };
    for (const Case& c : { Case { "alpha", leftHalf, 1, 6 }, Case { "grey", rightHalfGrey, 6, 1 } }) {
        SCOPED_TRACE(c.name);
        auto context = nativeBitmap(8, 8);
        CGContextClipToMask(context, CGRectMake(0, 0, 8, 8), c.mask);
        CGContextSetRGBFillColor(context, 0, 0, 1, 1);
        CGContextFillRect(context, CGRectMake(0, 0, 8, 8));
        EXPECT_TRUE(near(at(context, c.shownX, 4), 0, 0, 255, 255, 1)) << describe(at(context, c.shownX, 4));
        EXPECT_EQ(at(context, c.hiddenX, 4).a, 0);
    }
}

TEST(CGContextTests, CopyBlendReplacesAndClearRectEmpties)
{
    auto context = nativeBitmap(4, 4);
    CGContextSetRGBFillColor(context, 1, 0, 0, 1);
    CGContextFillRect(context, CGRectMake(0, 0, 4, 4));
    CGContextSetBlendMode(context, kCGBlendModeCopy);
    // Normal blending would leave half the red under the blue and an alpha of 255. Copy replaces
    // the pixel with the premultiplied source, 0, 0, 128, 128.
    CGContextSetRGBFillColor(context, 0, 0, 1, 0.5);
    CGContextFillRect(context, CGRectMake(0, 0, 2, 4));
    EXPECT_TRUE(near(at(context, 0, 0), 0, 0, 128, 128, 1)) << describe(at(context, 0, 0));
    EXPECT_TRUE(near(at(context, 3, 0), 255, 0, 0, 255, 0)) << "outside the shape nothing changes";
    CGContextClearRect(context, CGRectMake(2, 0, 2, 4));
    EXPECT_EQ(at(context, 3, 0).a, 0);
}

TEST(CGContextTests, EvenOddFillLeavesTheInnerRectEmpty)
{
    for (bool evenOdd : { true, false }) {
        auto context = nativeBitmap(20, 20);
        CGContextAddRect(context, CGRectMake(0, 0, 20, 20));
        // Both rectangles run the same way round, so a point in the inner one has winding number
        // 2: not zero, so the normal fill paints it, but even, so the even-odd fill leaves it out.
        CGContextAddRect(context, CGRectMake(5, 5, 10, 10));
        CGContextSetRGBFillColor(context, 0, 1, 0, 1);
        CGContextDrawPath(context, evenOdd ? kCGPathEOFill : kCGPathFill);
        EXPECT_EQ(at(context, 10, 10).a, evenOdd ? 0 : 255);
        EXPECT_EQ(at(context, 2, 2).a, 255);
        EXPECT_TRUE(context->isPathEmpty()) << "painting consumes the path";
    }
}

TEST(CGContextTests, SingularTransformDrawsNothingUntilRestored)
{
    auto context = nativeBitmap(4, 4);
    CGContextSaveGState(context);
    // A scale of 0 has no inverse, so the context must cope with a transform that it cannot undo;
    // only the restore brings back a usable one.
    CGContextScaleCTM(context, 0, 0);
    // This colour belongs to the saved state and goes with the restore. The last fill therefore
    // uses the colour from before the save, and only its alpha is checked.
    CGContextSetRGBFillColor(context, 1, 0, 0, 1);
    CGContextFillRect(context, CGRectMake(0, 0, 4, 4));
    EXPECT_EQ(at(context, 1, 1).a, 0);
    CGContextRestoreGState(context);
    CGContextRestoreGState(context); // unbalanced: ignored
    CGContextFillRect(context, CGRectMake(0, 0, 4, 4));
    EXPECT_EQ(at(context, 1, 1).a, 255) << "drawing works again after the restore";
}

TEST(CGContextTests, AlphaAndStateAreSavedAndRestored)
{
    auto context = nativeBitmap(4, 4);
    CGContextSetRGBFillColor(context, 0, 0, 1, 1);
    CGContextSaveGState(context);
    CGContextSetAlpha(context, 0.5);
    CGContextSetRGBFillColor(context, 1, 0, 0, 1);
    CGContextFillRect(context, CGRectMake(0, 0, 2, 4));
    // Brings back both the alpha of 1 and the blue set before the save, so the second fill needs
    // no colour of its own.
    CGContextRestoreGState(context);
    CGContextFillRect(context, CGRectMake(2, 0, 2, 4));
    EXPECT_TRUE(near(at(context, 0, 0), 128, 0, 0, 128, 1)) << describe(at(context, 0, 0));
    EXPECT_TRUE(near(at(context, 3, 0), 0, 0, 255, 255, 0));
}

TEST(CGContextTests, LinearGradientPaintsBeyondItsEndsOnlyWhenAsked)
{
    // Two colours of four components each. With no locations given they sit at the two ends.
    const CGFloat components[] = { 1, 0, 0, 1, 0, 0, 1, 1 };
    auto gradient = CGGradientCreateWithColorComponents(CGColorSpaceCreateDeviceRGB(), components, std::nullopt, 2);
    ASSERT_NE(gradient, nullptr);
    struct Case {
        CGGradientDrawingOptions options;
        bool before, after;
    };
    for (const Case& c : { Case { 0, false, false }, Case { kCGGradientDrawsAfterEndLocation, false, true },
             Case { kCGGradientDrawsBeforeStartLocation | kCGGradientDrawsAfterEndLocation, true, true } }) {
        SCOPED_TRACE(c.options);
        auto context = nativeBitmap(40, 4);
        CGContextDrawLinearGradient(context, gradient, CGPointMake(10, 0), CGPointMake(30, 0), c.options);
        // The gradient is 20 long and starts at 10, so x = 11 is 0.05 along it: blue is 0.05 *
        // 255, about 13, and red is 242. The pixel's centre is at 0.075, with blue near 19, which
        // the tolerance of 8 allows for.
        EXPECT_TRUE(near(at(context, 11, 2), 242, 0, 13, 255, 8)) << describe(at(context, 11, 2));
        EXPECT_TRUE(near(at(context, 29, 2), 13, 0, 242, 255, 8)) << describe(at(context, 29, 2));
        EXPECT_EQ(at(context, 3, 2).a, c.before ? 255 : 0);
        EXPECT_EQ(at(context, 36, 2).a, c.after ? 255 : 0);
    }
    // Three colours need twelve values, and the array holds eight.
    EXPECT_EQ(CGGradientCreateWithColorComponents(CGColorSpaceCreateDeviceRGB(), components, std::nullopt, 3), nullptr);
}

TEST(CGContextTests, ArcsRunTheWayTheirDirectionSays)
{
    // A quarter from 0 to π/2 without clockwise sweeps y-up's first quadrant; clockwise takes
    // the other three quarters.
    for (bool clockwise : { false, true }) {
        auto context = nativeBitmap(40, 40);
        // Starting at the centre makes a wedge: a line joins it to the start of the arc, and
        // closing the path leads back.
        CGContextMoveToPoint(context, 20, 20);
        CGContextAddArc(context, 20, 20, 15, 0, std::numbers::pi / 2, clockwise);
        CGContextClosePath(context);
        CGContextSetRGBFillColor(context, 0, 0, 0, 1);
        CGContextFillPath(context);
        // (28, 28) in y-up space is row 40 - 28 = 12.
        EXPECT_EQ(at(context, 28, 12).a, clockwise ? 0 : 255) << clockwise;
        // Column 12, row 28 is (12, 12) with y up, in the quadrant opposite the quarter arc, so
        // only the clockwise path covers it.
        EXPECT_EQ(at(context, 12, 28).a, clockwise ? 255 : 0) << clockwise;
    }
}

TEST(CGContextTests, TangentArcRoundsTheCorner)
{
    auto context = nativeBitmap(40, 40);
    CGContextMoveToPoint(context, 0, 0);
    // Radius 20 puts the arc's centre at (10, 20), touching the bottom edge at (10, 0) and the
    // right edge at (30, 20). The corner pixel is about 27 from that centre and stays empty, while
    // x = 5 comes before the curve begins.
    CGContextAddArcToPoint(context, 30, 0, 30, 30, 20);
    CGContextAddLineToPoint(context, 30, 30);
    CGContextAddLineToPoint(context, 0, 30);
    CGContextClosePath(context);
    CGContextSetRGBFillColor(context, 0, 0, 0, 1);
    CGContextFillPath(context);
    EXPECT_EQ(at(context, 29, 39).a, 0) << "the corner (30, 0) is cut off";
    EXPECT_EQ(at(context, 5, 38).a, 255) << "before the tangent point the edge is straight";
    EXPECT_EQ(at(context, 20, 25).a, 255);
}

TEST(CGContextTests, ImageContextOfBadSizeStaysBalanced)
{
    UIGraphicsBeginImageContextWithOptions(CGSizeMake(4, 4), false, 1);
    auto outer = UIGraphicsGetCurrentContext();
    for (CGSize size : { CGSizeMake(0, 10), CGSizeMake(-1, 5), CGSizeMake(1e9, 1), CGSizeMake(std::nan(""), 1) }) {
        // A size that cannot be drawn still pushes an entry, one with no context. The matching end
        // removes that entry; if nothing had been pushed, the end would close the outer context
        // and break callers that pair the two calls without checking.
        UIGraphicsBeginImageContextWithOptions(size, false, 1);
        EXPECT_EQ(UIGraphicsGetCurrentContext(), nullptr);
        EXPECT_EQ(UIGraphicsGetImageFromCurrentImageContext(), nullptr);
        UIGraphicsEndImageContext();
        EXPECT_EQ(UIGraphicsGetCurrentContext(), outer);
    }
    UIGraphicsEndImageContext();
    EXPECT_EQ(UIGraphicsGetCurrentContext(), nullptr);
}

TEST(CGContextTests, ScaleZeroMeansTheMainScreenScaleAndSizesRoundUp)
{
    UIGraphicsBeginImageContextWithOptions(CGSizeMake(10.25, 3), true, 0);
    // The image has to be taken before the end call, which removes the context from the stack.
    auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->scale(), UIGraphicsGetMainScreenScale());
    // A partly covered pixel counts as a whole one: at scale 2, 20.5 becomes 21.
    EXPECT_EQ(image->CGImage()->width(), std::size_t(std::ceil(10.25 * image->scale())));
    // The opaque flag, true in the call above, gives a bitmap without alpha.
    EXPECT_EQ(CGImageGetAlphaInfo(image->CGImage()), kCGImageAlphaNoneSkipFirst);
}

TEST(CGContextTests, AnImageContextStartsClearWhateverWasDrawnAtItsSizeBefore)
{
    // Large enough for the bitmaps to be kept and handed out again.
    const CGSize size = CGSizeMake(400, 300);
    auto red = drawImage(size, 1, [](CGContext& c) {
        c.setFillColor(UIColor::redColor()->CGColor());
        c.fillRect(CGRectMake(0, 0, 400, 300));
    });
    for (int frame = 0; frame < 3; ++frame) {
        // Each blank image is released at the end of its round, so the next round may receive the
        // same memory. The red image stays held throughout, so its bitmap must not be among those
        // reused.
        auto blank = drawImage(size, 1, [](CGContext&) {});
        ASSERT_NE(blank, nullptr);
        for (auto [x, y] : { std::pair { 0, 0 }, { 399, 299 }, { 200, 150 } })
            EXPECT_EQ(pixelOf(*blank->CGImage(), x, y).a, 0) << x << "," << y << " in frame " << frame;
    }
    EXPECT_TRUE(near(pixelOf(*red->CGImage(), 200, 150), 255, 0, 0, 255)) << "an image still held keeps its pixels";
}

// An image takes the bitmap it was drawn in rather than a copy: whatever the context does after,
// the image keeps its pixels, and the context draws on as if no image had been taken. Sizes
// large enough for the bitmaps to be kept and handed out again.
TEST(CGContextTests, AnImageKeepsItsPixelsWhileItsContextDrawsOn)
{
    using Step = std::function<void(CGContext&)>;
    const Step background = [](CGContext& c) {
        c.setFillColor(UIColor::blueColor()->CGColor());
        c.fillRect(CGRectMake(0, 0, 300, 300));
    };
    const Step red = [](CGContext& c) {
        c.setFillColor(UIColor::redColor()->CGColor());
        c.fillRect(CGRectMake(10, 10, 120, 80));
    };
    // The image under test is taken between the two steps; before sets up the drawing and any
    // state that has to survive, and after changes the bitmap.
    struct Case {
        const char* name;
        Step before;
        Step after;
    };
    const Case cases[] = {
        { "a fill", background, red },
        { "a cleared rectangle", background, [](CGContext& c) { c.clearRect(CGRectMake(20, 20, 50, 50)); } },
        { "Cairo straight into the bitmap", background,
            [](CGContext& c) {
                // Here no drawing method of the context runs, so the request for cairo() is its
                // one chance to part the bitmap from the image.
                cairo_set_source_rgb(c.cairo(), 0, 1, 0);
                cairo_paint(c.cairo());
            } },
        { "a stroke in the transform and line look set before the image",
            [&](CGContext& c) {
                // The after step sets only a colour, so transform, width, caps, joins, dashes and
                // antialiasing must all carry over from before the image was taken.
                background(c);
                c.translateCTM(30, 40);
                c.rotateCTM(0.3);
                c.setLineWidth(7);
                c.setLineCap(kCGLineCapRound);
                c.setLineJoin(kCGLineJoinBevel);
                const CGFloat dashes[] = { 9, 4 };
                c.setLineDash(2, dashes);
                c.setShouldAntialias(false);
            },
            [](CGContext& c) {
                c.setStrokeColor(UIColor::whiteColor()->CGColor());
                c.strokeRect(CGRectMake(0, 0, 150, 90));
            } },
        { "a clip set after the image", background,
            [&](CGContext& c) {
                c.clipToRect(CGRectMake(50, 50, 30, 30));
                red(c);
            } },
        { "an image taken in a saved state with a clip",
            [&](CGContext& c) {
                // The image is taken with a save still open. Afterwards the clip must still hold
                // for red, and the restore must lift it, since the green square from 100 to 140
                // lies wholly outside the 60 by 60 clip.
                background(c);
                c.saveGState();
                c.clipToRect(CGRectMake(0, 0, 60, 60));
            },
            [&](CGContext& c) {
                red(c);
                c.restoreGState();
                c.setFillColor(UIColor::greenColor()->CGColor());
                c.fillRect(CGRectMake(100, 100, 40, 40));
            } },
        { "bytes written into the bitmap's memory", background,
            [](CGContext& c) {
                // Writes through the raw pointer, three rows of FF, so the context has to part
                // from the image when it hands out data().
                auto* bytes = static_cast<std::uint8_t*>(c.data());
                std::fill(bytes, bytes + c.bytesPerRow() * 3, 0xFF);
            } },
    };
    // Functions rather than contexts, because each case needs two fresh ones. Both kinds give 300
    // by 300 pixels: 150 at scale 2, or 300 directly.
    const std::pair<const char*, std::function<CGContextRef()>> contexts[] = {
        { "image context", [] { return CGContext::createImageContext(CGSizeMake(150, 150), false, 2); } },
        { "bitmap context", [] { return nativeBitmap(300, 300); } },
    };
    for (const auto& [kind, make] : contexts) {
        for (const Case& test : cases) {
            SCOPED_TRACE(std::string(kind) + ", " + test.name);
            // The reference runs both steps with no image taken in between, which makes it the
            // measure for the context that is interrupted.
            auto reference = make();
            test.before(*reference);
            test.after(*reference);
            auto expected = reference->makeImage()->copyData();

            auto context = make();
            test.before(*context);
            auto first = context->makeImage();
            auto pixelsThen = first->copyData();
            // A second image of the same drawing, let go at once, leaves the first one alone.
            EXPECT_NE(context->makeImage(), nullptr);
            test.after(*context);
            auto second = context->makeImage();
            EXPECT_EQ(first->copyData(), pixelsThen) << "the first image kept its pixels";
            EXPECT_EQ(second->copyData(), expected) << "the drawing went on as without an image";
            // Without this a step that painted nothing would pass the other checks unnoticed.
            EXPECT_NE(second->copyData(), pixelsThen) << "the case draws something";
        }
    }
}

TEST(CGContextTests, ImageInRectIsCroppedToTheImage)
{
    auto image = drawImage(CGSizeMake(10, 10), 1, [](CGContext& c) {
        c.setFillColor(UIColor::redColor()->CGColor());
        c.fillRect(CGRectMake(5, 5, 5, 5));
    })->CGImage();
    // The rectangle reaches to 24, but the image ends at 10, so 6 by 6 pixels remain. Pixel (1, 1)
    // of the part is (5, 5) of the image, the first red one.
    auto part = CGImageCreateWithImageInRect(image, CGRectMake(4, 4, 20, 20));
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->width(), 6u);
    EXPECT_EQ(pixelOf(*part, 0, 0).a, 0);
    EXPECT_EQ(pixelOf(*part, 1, 1).a, 255);
    // No overlap at all gives null rather than an empty image.
    EXPECT_EQ(CGImageCreateWithImageInRect(image, CGRectMake(20, 20, 5, 5)), nullptr);
}

TEST(UIBezierPathTests, RoundedRectRoundsOnlyTheChosenCorners)
{
    auto path = UIBezierPath::bezierPathWithRoundedRect(CGRectMake(0, 0, 40, 40), UIRectCornerTopLeft | UIRectCornerBottomRight, CGSizeMake(15, 15));
    struct Case {
        CGPoint point;
        bool inside;
    };
    // The corner points are 1 from each side. For a rounded corner the circle's centre is 15 in,
    // so such a point is about 19.8 away from it, beyond the radius of 15.
    const Case cases[] = {
        { { 1, 1 }, false },   // top left, rounded
        { { 39, 1 }, true },   // top right, square
        { { 1, 39 }, true },   // bottom left, square
        { { 39, 39 }, false }, // bottom right, rounded
        { { 20, 20 }, true },
    };
    for (const Case& c : cases)
        EXPECT_EQ(path->containsPoint(c.point), c.inside) << c.point.x << "," << c.point.y;
    // Rounding leaves part of every side in place, so the bounds are still the full rectangle.
    EXPECT_EQ(path->bounds(), CGRectMake(0, 0, 40, 40));

    // A radius beyond half the side is limited to it: a circle.
    auto pill = UIBezierPath::bezierPathWithRoundedRect(CGRectMake(0, 0, 20, 20), 100);
    // The radius of 100 becomes 10 around (10, 10). The point (2, 2) is about 11.3 away and
    // outside, and (10, 1) is 9 away and inside.
    EXPECT_FALSE(pill->containsPoint({ 2, 2 }));
    EXPECT_TRUE(pill->containsPoint({ 10, 1 }));
}

TEST(UIBezierPathTests, ClockwiseArcRunsClockwiseOnScreen)
{
    // From 3 o'clock clockwise a quarter reaches 6 o'clock, passing through the lower right.
    auto wedge = UIBezierPath::bezierPathWithArcCenter({ 20, 20 }, 15, 0, std::numbers::pi / 2, true);
    wedge->addLineToPoint({ 20, 20 });
    wedge->closePath();
    EXPECT_TRUE(wedge->containsPoint({ 28, 28 }));
    EXPECT_FALSE(wedge->containsPoint({ 28, 12 }));
}

TEST(UIBezierPathTests, FillStrokeAndClipUseTheCurrentContext)
{
    auto image = drawImage(CGSizeMake(30, 30), 1, [](CGContext&) {
        // None of these calls is given a context; they act on the current one, which drawImage has
        // to set up around the function. The clip comes first because it limits only what is drawn
        // after it.
        UIBezierPath::bezierPathWithOvalInRect(CGRectMake(0, 0, 30, 30))->addClip();
        UIColor::redColor()->setFill();
        UIRectFill(CGRectMake(0, 0, 30, 30));
        auto line = UIBezierPath::bezierPath();
        line->moveToPoint({ 0, 15 });
        line->addLineToPoint({ 30, 15 });
        // Centred on y = 15, a width of 4 covers 13 to 17, so row 15 is blue and row 18 is still
        // red.
        line->setLineWidth(4);
        UIColor::blueColor()->setStroke();
        line->stroke();
    });
    const CGImage& pixels = *image->CGImage();
    EXPECT_EQ(pixelOf(pixels, 1, 1).a, 0) << "outside the oval clip";
    EXPECT_TRUE(near(pixelOf(pixels, 15, 5), 255, 0, 0, 255, 0));
    EXPECT_TRUE(near(pixelOf(pixels, 15, 15), 0, 0, 255, 255, 0));
    EXPECT_TRUE(near(pixelOf(pixels, 15, 18), 255, 0, 0, 255, 0)) << "the stroke is 4 wide";
}
