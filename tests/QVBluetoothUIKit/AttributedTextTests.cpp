/*
 * Checks hex colour parsing and the helpers that build styled text: plain factories, pattern
 * highlighting, icon joining, text arrays and line spacing presets. The tests read attributes back
 * at chosen character positions, so an expectation depends on where the pieces of the string fall.
 * Red marks the part under test, and no state is shared between tests.
 */
#include "QVBluetoothUIKitFoundation/FoundationExtension/NSAttributedString+QVAdditions.h"
#include "QVBluetoothUIKit/FoundationExtension/NSString+QVWLineSpace.h"
#include "QVBluetoothUIKit/FoundationExtension/QVWAttributedUtil.h"
#include "QVBluetoothUIKitFoundation/FoundationExtension/UIColor+Hex.h"
#include "graphics/NSTextAttachment.h"

#include <gtest/gtest.h>

namespace {

// Leaves the other attributes unset, so the colour alone tells which set a character received.
NSAttributes coloured(const std::shared_ptr<UIColor>& color)
{
    NSAttributes attributes;
    attributes.foregroundColor = color;
    return attributes;
}

bool isRed(const NSAttributedString& text, std::size_t index)
{
    return UIColorIsEqual(text.attributesAtIndex(index).foregroundColor, UIColor::redColor());
}

}

TEST(ColorWithHex, ReadsSixDigits)
{
    struct Case {
        const char* hex;
        bool valid;
        int red, green, blue;
    };
    // A '#' may stand in front, inside or be missing, but does not count as a digit: "##FFFF" has
    // four digits and gives null. Digits after the sixth are ignored, so the CC of "FF8800CC" does
    // not become alpha. Letters outside the hex range do not reject the string; "GG0000" reads as
    // red 0.
    const Case cases[] = {
        { "#FF8800", true, 255, 136, 0 },
        { "FF8800", true, 255, 136, 0 },
        { "FF#8800", true, 255, 136, 0 },
        { "ff8800", true, 255, 136, 0 },
        { "FF8800CC", true, 255, 136, 0 },
        { "GG0000", true, 0, 0, 0 },
        { "1a2B3c", true, 0x1a, 0x2b, 0x3c },
        { "#FFF", false, 0, 0, 0 },
        { "##FFFF", false, 0, 0, 0 },
        { "", false, 0, 0, 0 },
    };
    for (const Case& c : cases) {
        std::shared_ptr<UIColor> color = colorWithHex(c.hex);
        ASSERT_EQ(color != nullptr, c.valid) << c.hex;
        if (!color)
            continue;
        CGFloat red, green, blue, alpha;
        ASSERT_TRUE(color->getRed(&red, &green, &blue, &alpha));
        // Channels are fractions of 1, and 136 / 255 * 255 may miss 136 by a rounding error, hence
        // the tolerance.
        EXPECT_NEAR(red * 255, c.red, 1e-9) << c.hex;
        EXPECT_NEAR(green * 255, c.green, 1e-9) << c.hex;
        EXPECT_NEAR(blue * 255, c.blue, 1e-9) << c.hex;
        EXPECT_EQ(alpha, 1.0) << c.hex;
    }
    EXPECT_DOUBLE_EQ(colorWithHex("#FF8800", 0.25)->alpha(), 0.25);
}

TEST(AttributedText, FactoriesNeedTextFontAndColour)
{
    auto font = UIFont::systemFontOfSize(14);
    auto color = UIColor::redColor();
    // These calls leave out the text, the font and the colour in turn. The result is null, so
    // callers with optional input must check it.
    EXPECT_EQ(qv_attributedStringWithString(std::nullopt, font, color), nullptr);
    EXPECT_EQ(qv_attributedStringWithString("a", nullptr, color), nullptr);
    EXPECT_EQ(qv_attributedStringWithString("a", font, nullptr, 4), nullptr);

    auto text = qv_attributedStringWithString("abc", font, color, 4, NSTextAlignment::Center);
    ASSERT_TRUE(text);
    NSAttributes attributes = text->attributesAtIndex(2);
    EXPECT_TRUE(UIFontIsEqual(attributes.font, font));
    ASSERT_TRUE(attributes.paragraphStyle);
    EXPECT_EQ(attributes.paragraphStyle->lineSpacing(), 4);
    EXPECT_EQ(attributes.paragraphStyle->alignment(), NSTextAlignment::Center);
    EXPECT_EQ(qv_attributedStringWithString("abc", font, color, 4)->attributesAtIndex(0).paragraphStyle->alignment(), NSTextAlignment::Left);
}

TEST(AttributedText, HighlightsEveryNumber)
{
    // The first attribute set goes to the matches, the second is the base. "12.5" counts as one
    // number including its point, so positions 0 to 3 are red, and so is the 3 at position 11.
    auto text = QVWAttributedUtil::hightlightDigitString("12.5 km in 3 days", coloured(UIColor::redColor()), coloured(UIColor::blackColor()));
    std::string highlighted;
    for (std::size_t i = 0; i < text->length(); ++i)
        highlighted += isRed(*text, i) ? '^' : ' ';
    EXPECT_EQ(highlighted, "^^^^       ^     ");

    // An invalid pattern leaves the base attributes alone.
    auto plain = QVWAttributedUtil::highlightWithRegular("([", "abc", coloured(UIColor::redColor()), coloured(UIColor::blackColor()));
    EXPECT_FALSE(isRed(*plain, 0));
    // Matching ignores case: the pattern "B" finds the "b" at position 1.
    auto caseless = QVWAttributedUtil::highlightWithRegular("B", "abc", coloured(UIColor::redColor()), {});
    EXPECT_TRUE(isRed(*caseless, 1));
}

TEST(AttributedText, IconsGoBetweenPieces)
{
    auto icon = QVWAttributedUtil::attributedStringWithImage(nullptr, CGRectMake(0, -2, 12, 12));
    auto composed = QVWAttributedUtil::composeWithIcon(icon, "|", "a|b|c", coloured(UIColor::redColor()));
    // The icon replaces each separator and takes up one character, U+FFFC. The result is five
    // characters long, with icons at 1 and 3 and the "c" at 4.
    EXPECT_EQ(composed->string(), "a\uFFFCb\uFFFCc");
    ASSERT_TRUE(composed->attributesAtIndex(1).attachment);
    EXPECT_EQ(composed->attributesAtIndex(1).attachment->bounds(), CGRectMake(0, -2, 12, 12));
    EXPECT_TRUE(isRed(*composed, 4));
    // Text without the separator gets no icon. Below, an empty list gives an empty string, not
    // null, and a null entry is skipped.
    EXPECT_EQ(QVWAttributedUtil::composeWithIcon(icon, "|", "abc", {})->string(), "abc");
    EXPECT_EQ(QVWAttributedUtil::jointAttributedStringWithItems({})->length(), 0u);
    EXPECT_EQ(QVWAttributedUtil::jointAttributedStringWithItems({ nullptr, NSAttributedString::make("x") })->string(), "x");
}

TEST(AttributedText, TextArraysTakeTheStyleOfTheirIndex)
{
    auto font = UIFont::systemFontOfSize(20);
    // Unlike the joining helper, an empty array gives null here.
    EXPECT_EQ(QVWAttributedUtil::attributedTextArray({}, {}, {}), nullptr);
    // Fewer colours and fonts than texts: the last text goes without them.
    auto text = QVWAttributedUtil::attributedTextArray({ "ab", "c" }, { UIColor::redColor() }, { font }, 3);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->string(), "abc");
    EXPECT_TRUE(isRed(*text, 1));
    EXPECT_FALSE(text->attributesAtIndex(2).foregroundColor);
    EXPECT_FALSE(text->attributesAtIndex(2).font);
    // The line spacing covers the whole text, even the "c" that got no colour or font. A spacing
    // of 0, as below, sets no paragraph style.
    EXPECT_EQ(text->attributesAtIndex(2).paragraphStyle->lineSpacing(), 3);
    EXPECT_FALSE(QVWAttributedUtil::attributedTextArray({ "a" }, {}, {}, 0)->attributesAtIndex(0).paragraphStyle);
}

TEST(AttributedText, CentredTextAndLineSpacingPresets)
{
    // The flag turns on the underline and the 6 becomes the paragraph spacing; without them the
    // text has no underline.
    auto text = QVWAttributedUtil::attributedStringWithText("a", UIColor::redColor(), nullptr, true, 2, 6);
    NSAttributes attributes = text->attributesAtIndex(0);
    EXPECT_EQ(attributes.paragraphStyle->alignment(), NSTextAlignment::Center);
    EXPECT_EQ(attributes.paragraphStyle->paragraphSpacing(), 6);
    EXPECT_EQ(attributes.underlineStyle, NSUnderlineStyle::Single);
    EXPECT_FALSE(attributes.font);
    EXPECT_FALSE(QVWAttributedUtil::attributedStringWithText("a", UIColor::redColor(), nullptr)->attributesAtIndex(0).underlineStyle);

    struct Case {
        std::shared_ptr<NSMutableAttributedString> text;
        CGFloat lineSpacing;
        NSTextAlignment alignment;
    };
    const Case cases[] = {
        { qvw_groupLineSpace("x"), 5, NSTextAlignment::Left },
        { qvw_groupLineSpaceByCenter("x"), 5, NSTextAlignment::Center },
        { qvw_heartAlertTipLineSpace("x"), 1.4, NSTextAlignment::Left },
        { qvw_defaultLineSpace("x"), 2.5, NSTextAlignment::Left },
        { qvw_defaultLineSpaceByCenter("x"), 2.5, NSTextAlignment::Center },
        { qvw_defaultLineSpaceByJustified("x"), 2.5, NSTextAlignment::Justified },
        { qvw_lineWithSpace("x", 7), 7, NSTextAlignment::Left },
    };
    for (const Case& c : cases) {
        NSAttributes style = c.text->attributesAtIndex(0);
        ASSERT_TRUE(style.paragraphStyle);
        EXPECT_DOUBLE_EQ(style.paragraphStyle->lineSpacing(), c.lineSpacing);
        EXPECT_EQ(style.paragraphStyle->alignment(), c.alignment);
        // The presets share this tiny first line indent and differ in spacing and alignment. They
        // set no font.
        EXPECT_DOUBLE_EQ(style.paragraphStyle->firstLineHeadIndent(), 0.05);
        EXPECT_FALSE(style.font);
    }
}
