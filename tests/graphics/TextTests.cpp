/*
 * Tests text measuring, line layout, attributed strings and drawing. Most expectations are
 * relations, such as a multiple of the font's line height or a plain measurement plus a known
 * spacing, so they do not depend on the exact glyph widths of the installed fonts. Small helpers
 * build the attributes and styles and measure in a box without a height limit; the drawing tests
 * render to an image and read back its pixels. Tolerances of half a point leave room for rounding.
 */
#include "graphics/NSMutableAttributedString.h"
#include "graphics/NSString+Drawing.h"
#include "graphics/TextLayout.h"

#include "GraphicsTestSupport.h"

#include <gtest/gtest.h>

namespace {

NSAttributes withFont(CGFloat size, std::shared_ptr<const NSParagraphStyle> style = nullptr)
{
    NSAttributes attributes;
    attributes.font = UIFont::systemFontOfSize(size);
    attributes.paragraphStyle = std::move(style);
    return attributes;
}

// Hands the new style to the caller's function before returning it, so a test can state just the
// settings it is about.
std::shared_ptr<NSMutableParagraphStyle> styleWith(auto&& configure)
{
    auto style = NSMutableParagraphStyle::make();
    configure(*style);
    return style;
}

// The height is unlimited, so only the width can break lines and no line is dropped for lack of
// room.
CGRect measure(const std::string& text, CGFloat width, const NSAttributes& attributes, unsigned options = NSStringDrawingUsesLineFragmentOrigin)
{
    return boundingRectWithSize(text, CGSizeMake(width, CGFLOAT_MAX), options, attributes);
}

// Several tests rely on its length: it must exceed 100 points on one line and fill more than three
// lines at a width of 120, both at size 15. It mixes words, which break at spaces, with Chinese,
// which can break between characters.
const std::string kLong = "The quick brown fox jumps over the lazy dog while the wristband counts every step 设备正在同步数据";

}

TEST(TextMeasurementTests, OneLineIsTheFontsLineHeight)
{
    auto font = UIFont::systemFontOfSize(17);
    CGSize size = sizeWithAttributes("Hello 你好", withFont(17));
    EXPECT_NEAR(size.height, font->lineHeight(), 0.5);
    EXPECT_GT(size.width, 0);
    // An empty string measures zero in both directions; it does not keep the height of one line.
    EXPECT_EQ(sizeWithAttributes("", withFont(17)), CGSizeZero);
}

TEST(TextMeasurementTests, TwoLinesAreTallerThanOne)
{
    CGFloat one = measure("first line", 1000, withFont(16)).size.height;
    CGFloat two = measure("first line\nsecond line", 1000, withFont(16)).size.height;
    EXPECT_NEAR(two, 2 * one, 0.5);
    // Here the breaks come from the width instead of from newlines, and there must be at least two
    // of them to pass.
    CGFloat wrapped = measure(kLong, 120, withFont(16)).size.height;
    EXPECT_GT(wrapped, 2 * one);
}

TEST(TextMeasurementTests, WiderBoxNeverMakesTextTaller)
{
    // Starting from the largest value lets the first width pass; from then on each height is
    // compared with that of the next narrower box.
    CGFloat previous = CGFLOAT_MAX;
    for (CGFloat width = 40; width <= 1200; width += 37) {
        CGRect rect = measure(kLong, width, withFont(15));
        EXPECT_LE(rect.size.height, previous + 1e-6) << "width " << width;
        EXPECT_LE(rect.size.width, width + 1e-6) << "text stays inside the box";
        previous = rect.size.height;
    }
}

TEST(TextMeasurementTests, SpacingsAddToTheHeight)
{
    // Three lines have two gaps, so a line spacing of 6 adds 12 and a paragraph spacing of 10 adds
    // 20. Each newline ends a paragraph, which is why both kinds of spacing can be measured on the
    // same text.
    const std::string text = "line one\nline two\nline three";
    CGFloat plain = measure(text, 1000, withFont(14)).size.height;
    auto spaced = styleWith([](NSMutableParagraphStyle& s) { s.setLineSpacing(6); });
    auto paragraphs = styleWith([](NSMutableParagraphStyle& s) { s.setParagraphSpacing(10); });
    EXPECT_NEAR(measure(text, 1000, withFont(14, spaced)).size.height, plain + 2 * 6, 0.5);
    EXPECT_NEAR(measure(text, 1000, withFont(14, paragraphs)).size.height, plain + 2 * 10, 0.5);
    // Spacing goes between lines only: one line keeps its height.
    EXPECT_NEAR(measure("single", 1000, withFont(14, spaced)).size.height, measure("single", 1000, withFont(14)).size.height, 0.5);
    // Wrapped lines of one paragraph are spaced too.
    CGFloat wrapped = measure(kLong, 150, withFont(14)).size.height;
    CGFloat wrappedSpaced = measure(kLong, 150, withFont(14, spaced)).size.height;
    // A single gap would add exactly 6, so this holds only if the text wraps to three or more
    // lines and each gap gets its spacing.
    EXPECT_GT(wrappedSpaced, wrapped + 6);
}

TEST(TextMeasurementTests, IndentsNarrowTheLines)
{
    auto indented = styleWith([](NSMutableParagraphStyle& s) {
        s.setFirstLineHeadIndent(30);
        s.setHeadIndent(10);
    });
    CGFloat plain = measure("word", 1000, withFont(14)).size.width;
    // One line takes the first-line indent alone: 30 more points, not 30 + 10. The indent counts
    // as part of the measured width.
    EXPECT_NEAR(measure("word", 1000, withFont(14, indented)).size.width, plain + 30, 0.5);
    // Narrower lines need not break at other places, so an equal height is allowed.
    EXPECT_GE(measure(kLong, 200, withFont(14, indented)).size.height, measure(kLong, 200, withFont(14)).size.height);
}

TEST(TextMeasurementTests, TruncatingModeShortensOnlyTheLastVisibleLine)
{
    auto tail = styleWith([](NSMutableParagraphStyle& s) { s.setLineBreakMode(NSLineBreakMode::ByTruncatingTail); });
    // Truncation depends on three things together: the line break mode, the option for the last
    // visible line, and a height limit that leaves lines out.
    CGFloat line = UIFont::systemFontOfSize(15)->lineHeight();
    // Without a height limit the text wraps as usual.
    EXPECT_NEAR(measure(kLong, 120, withFont(15, tail)).size.height, measure(kLong, 120, withFont(15)).size.height, 0.5);
    // Cut to one line, that line is shortened to fit the width instead of being broken.
    NSAttributedString text(kLong, withFont(15, tail));
    unsigned options = NSStringDrawingUsesLineFragmentOrigin | NSStringDrawingTruncatesLastVisibleLine;
    // The extra point keeps rounding from pushing out the one line that should fit, while a second
    // line still has no room.
    CGRect oneLine = text.boundingRectWithSize(CGSizeMake(120, line + 1), options);
    EXPECT_NEAR(oneLine.size.height, line, 0.5);
    EXPECT_GT(oneLine.size.width, 100) << "an ellipsised line fills the width";
    EXPECT_LE(oneLine.size.width, 120);
}

TEST(TextMeasurementTests, HeightLimitDropsLinesThatDoNotFit)
{
    CGFloat line = UIFont::systemFontOfSize(15)->lineHeight();
    // Room for two and a half lines must give two whole ones; the half line is not counted.
    CGRect rect = boundingRectWithSize(kLong, CGSizeMake(120, line * 2.5), NSStringDrawingUsesLineFragmentOrigin, withFont(15));
    EXPECT_NEAR(rect.size.height, 2 * line, 0.5);
}

TEST(TextMeasurementTests, WithoutLineFragmentOriginTextIsOneLineFromTheBaseline)
{
    // With no options the width of 100 is no limit, so the text neither wraps nor is cut.
    CGRect rect = measure(kLong, 100, withFont(15), 0);
    auto font = UIFont::systemFontOfSize(15);
    EXPECT_GT(rect.size.width, 100);
    EXPECT_NEAR(rect.size.height, font->lineHeight(), 0.5);
    EXPECT_LT(rect.origin.y, 0) << "the rectangle starts above the baseline";
}

TEST(TextMeasurementTests, FontLeadingOptionMakesEveryLineTaller)
{
    // Noto Sans CJK has no line gap; the URW fonts have one.
    std::shared_ptr<UIFont> font;
    // Takes the first font whose gap is larger than the tolerance used below; with a smaller gap
    // the checks could pass even if the option did nothing. Where no such font is installed the
    // test is skipped, not failed.
    for (const char* name : { "Nimbus Sans", "URW Gothic", "C059" }) {
        auto candidate = UIFont::fontWithName(name, 20);
        if (candidate->leading() > 0.5) {
            font = candidate;
            break;
        }
    }
    if (!font)
        GTEST_SKIP() << "no installed font with a line gap";
    NSAttributes attributes;
    attributes.font = font;
    const std::string text = "first\nsecond\nthird";
    CGFloat plain = measure(text, 1000, attributes).size.height;
    CGFloat leading = measure(text, 1000, attributes, NSStringDrawingUsesLineFragmentOrigin | NSStringDrawingUsesFontLeading).size.height;
    // The gap is added for each of the three lines, the last one included, unlike line spacing,
    // which would be added twice.
    EXPECT_NEAR(leading, plain + 3 * font->leading(), 0.5);
    // The expected height of one line with this option is lineHeight itself, without another
    // leading on top.
    EXPECT_NEAR(measure("one", 1000, attributes, NSStringDrawingUsesLineFragmentOrigin | NSStringDrawingUsesFontLeading).size.height, font->lineHeight(), 0.5);
}

TEST(TextMeasurementTests, ChineseTextHasGlyphsInTheSystemFont)
{
    // Missing glyphs would draw as empty boxes of a fixed width; real glyphs are roughly square.
    CGSize size = sizeWithAttributes("设备管理", withFont(20));
    // Four square glyphs at size 20 come to about 80 points.
    EXPECT_NEAR(size.width, 4 * 20, 4);
    // At scale 2 the picture is 200 × 80 pixels, and the loops below count in pixels. Only the
    // text is drawn, so alpha tells ink from background.
    auto image = drawImage(CGSizeMake(100, 40), 2, [](CGContext&) { drawAtPoint("设备管理", CGPointMake(2, 2), withFont(20)); });
    int inked = 0;
    for (std::size_t y = 0; y < image->CGImage()->height(); ++y)
        for (std::size_t x = 0; x < image->CGImage()->width(); ++x)
            inked += pixelOf(*image->CGImage(), x, y).a > 128;
    EXPECT_GT(inked, 300);
}

TEST(TextLayoutTests, NumberOfLinesLimitsAndTruncates)
{
    NSAttributedString text(kLong, withFont(15));
    CGFloat line = UIFont::systemFontOfSize(15)->lineHeight();
    struct Case {
        int lines;
        NSLineBreakMode mode;
        std::size_t expectedLines;
    };
    const Case cases[] = {
        { 1, NSLineBreakMode::ByTruncatingTail, 1 },
        { 2, NSLineBreakMode::ByTruncatingTail, 2 },
        { 2, NSLineBreakMode::ByWordWrapping, 2 },
        { 2, NSLineBreakMode::ByTruncatingMiddle, 2 },
    };
    TextLayout::Options unlimited;
    unlimited.width = 120;
    // Laid out without a limit first: the text must need more than three lines, otherwise a limit
    // of 2 would cut nothing and the cases would prove little.
    std::size_t all = TextLayout(text, unlimited).lineCount();
    ASSERT_GT(all, 3u);
    for (const Case& c : cases) {
        TextLayout::Options options;
        options.width = 120;
        options.maximumNumberOfLines = c.lines;
        options.lineBreakMode = c.mode;
        TextLayout layout(text, options);
        EXPECT_EQ(layout.lineCount(), c.expectedLines) << c.lines;
        // The used height must cover the kept lines only, so a limit of 2 gives twice the line
        // height.
        EXPECT_NEAR(layout.usedSize().height, c.expectedLines * line, 0.5);
        EXPECT_LE(layout.usedSize().width, 120);
    }
}

TEST(TextLayoutTests, FittingScaleShrinksToTheWidth)
{
    NSAttributedString text("Distance 12.5 km", withFont(18));
    CGFloat natural = text.size().width;
    // Text that already fits must get exactly 1; it is never enlarged to fill the width.
    EXPECT_EQ(TextLayout::fittingFontScale(text, natural + 1, 0.5), 1);
    // At 70 % of the natural width the scale should come out near 0.7. The result is then applied
    // with scaledFonts and measured again, which shows that the scaled text really fits.
    CGFloat scale = TextLayout::fittingFontScale(text, natural * 0.7, 0.5);
    EXPECT_LT(scale, 0.72);
    EXPECT_GT(scale, 0.6);
    EXPECT_LE(TextLayout::scaledFonts(text, scale)->size().width, natural * 0.7 + 0.01);
    // The width asks for about 0.2. A minimum of 0.5 wins over it even though the text then stays
    // too wide; a minimum of 0 lets the scale fall to what the width needs.
    EXPECT_EQ(TextLayout::fittingFontScale(text, natural * 0.2, 0.5), 0.5) << "never below the minimum";
    EXPECT_LT(TextLayout::fittingFontScale(text, natural * 0.2, 0), 0.25) << "no minimum given";
}

TEST(NSAttributedStringTests, RunsSplitMergeAndFollowEdits)
{
    auto text = NSMutableAttributedString::make("Hello world", withFont(12));
    NSAttributes red;
    red.foregroundColor = UIColor::redColor();
    // Colouring "world" splits the 11 units into runs of 6 and 5. Index 8 lies in the second, so
    // the effective range reported for it is the whole run, not just the one character.
    text->addAttributes(red, NSMakeRange(6, 5));
    ASSERT_EQ(text->runs().size(), 2u);
    NSRange range;
    auto attributes = text->attributesAtIndex(8, &range);
    EXPECT_EQ(range, NSMakeRange(6, 5));
    EXPECT_TRUE(attributes.font) << "added attributes keep the others";
    EXPECT_TRUE(UIColorIsEqual(attributes.foregroundColor, UIColor::redColor()));

    // The range reaches far past the end and is cut to the text. Once the colour is gone both runs
    // have the same attributes and must become one again.
    text->removeAttribute(NSForegroundColorAttributeName, NSMakeRange(0, 100));
    EXPECT_EQ(text->runs().size(), 1u) << "equal neighbours merge";

    // Five units are replaced by two, so the length goes from 11 to 8.
    text->replaceCharactersInRange(NSMakeRange(0, 5), "Hi");
    EXPECT_EQ(text->string(), "Hi world");
    EXPECT_EQ(text->length(), 8u);
    EXPECT_TRUE(text->attributesAtIndex(0).font) << "new text takes the replaced attributes";

    // The added "!" is red but has no font, so it differs from the text before it and must stay a
    // run of its own.
    text->appendAttributedString(NSAttributedString("!", red));
    EXPECT_EQ(text->string(), "Hi world!");
    EXPECT_EQ(text->runs().back().length, 1u);

    text->deleteCharactersInRange(NSMakeRange(2, 100));
    EXPECT_EQ(text->string(), "Hi");
    // Index 5 is past the end of "Hi": the answer is empty attributes and a range at NSNotFound,
    // not a failure.
    EXPECT_EQ(text->attributesAtIndex(5, &range), NSAttributes {});
    EXPECT_EQ(range.location, NSNotFound);
}

TEST(NSAttributedStringTests, IndicesCountUtf16Units)
{
    // The emoji is a surrogate pair and counts as two units: 1 + 2 + 1 + 1 = 5. The pair is
    // therefore at 1 and 2, and "b" at 3.
    auto text = NSMutableAttributedString::make("a😀b中", {});
    EXPECT_EQ(text->length(), 5u);
    NSAttributes bold;
    bold.font = UIFont::boldSystemFontOfSize(12);
    text->setAttributes(bold, NSMakeRange(1, 2));
    EXPECT_TRUE(text->attributesAtIndex(2).font);
    EXPECT_FALSE(text->attributesAtIndex(3).font);
    EXPECT_EQ(text->attributedSubstringFromRange(NSMakeRange(1, 2))->string(), "😀");
    // Splitting the pair keeps runs and text in step.
    text->deleteCharactersInRange(NSMakeRange(2, 1));
    // What is left of the split pair is not checked, only that the run lengths still add up to the
    // length of the text.
    std::size_t covered = 0;
    for (const auto& run : text->runs())
        covered += run.length;
    EXPECT_EQ(covered, text->length());
}

TEST(NSAttributedStringTests, AttachmentTakesItsBoundsInTheLine)
{
    auto attachment = NSTextAttachment::make();
    attachment->setImage(drawImage(CGSizeMake(8, 8), 2, [](CGContext& c) {
        c.setFillColor(UIColor::redColor()->CGColor());
        c.fillRect(CGRectMake(0, 0, 8, 8));
    }));
    // The bounds differ from the 8 × 8 image on purpose: the line must grow by 30 points, so the
    // bounds decide the size. The negative y lowers the box below the baseline.
    attachment->setBounds(CGRectMake(0, -4, 30, 30));
    auto text = NSMutableAttributedString::make("ab", withFont(14));
    text->insertAttributedString(*NSAttributedString::attributedStringWithAttachment(attachment), 1);
    EXPECT_EQ(text->length(), 3u);
    CGSize plain = NSAttributedString("ab", withFont(14)).size();
    CGSize with = text->size();
    EXPECT_NEAR(with.width, plain.width + 30, 0.5);
    EXPECT_GT(with.height, plain.height);

    auto image = drawImage(CGSizeMake(80, 50), 1, [&](CGContext&) { text->drawAtPoint(CGPointZero); });
    // The image sits after "a", its bottom 4 points below the baseline.
    CGFloat baseline = TextLayout(*text, {}).firstBaseline();
    // "a" and "b" are about equally wide, so half the plain width is roughly where the box begins
    // and 15 more is its middle. The box reaches from 26 points above the baseline to 4 below, so
    // 5 above is well inside. At scale 1, points are pixels.
    Pixel inside = pixelOf(*image->CGImage(), std::size_t(plain.width / 2 + 15), std::size_t(baseline - 5));
    EXPECT_TRUE(near(inside, 255, 0, 0, 255, 2)) << describe(inside);
}

TEST(TextDrawingTests, DrawsInTheColourAndAlignmentAsked)
{
    auto centred = styleWith([](NSMutableParagraphStyle& s) { s.setAlignment(NSTextAlignment::Center); });
    NSAttributes attributes = withFont(20, centred);
    attributes.foregroundColor = UIColor::blueColor();
    attributes.underlineStyle = NSUnderlineStyle::Single;
    auto image = drawImage(CGSizeMake(200, 60), 2, [&](CGContext& c) {
        c.setFillColor(UIColor::whiteColor()->CGColor());
        c.fillRect(CGRectMake(0, 0, 200, 60));
        drawInRect("居中 Centre", CGRectMake(0, 10, 200, 40), attributes);
    });
    ASSERT_TRUE(UIImagePNGRepresentation(image)->writeToFile((artifactFolder() / "text-centred.png").string()));
    const CGImage& pixels = *image->CGImage();
    // The bounds start reversed, left at the image's width and right at 0, so the first blue pixel
    // sets both.
    int left = 400, right = 0, blue = 0;
    for (std::size_t y = 0; y < pixels.height(); ++y) {
        for (std::size_t x = 0; x < pixels.width(); ++x) {
            Pixel p = pixelOf(pixels, x, y);
            // White also has a high blue value; the limit on red keeps the background and the
            // palest edge pixels out.
            if (p.b > 200 && p.r < 120) {
                left = std::min<int>(left, x), right = std::max<int>(right, x), ++blue;
                // The rectangle starts at 10 points, which is pixel row 20 at scale 2.
                EXPECT_GE(y, 20u) << "text stays inside its rectangle";
            }
        }
    }
    EXPECT_GT(blue, 200);
    EXPECT_NEAR((left + right) / 2.0, 200, 6) << "centred in the 400-pixel-wide image";
}
