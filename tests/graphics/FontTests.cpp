/*
 * Checks how a font is found and measured. A system font is picked by size and weight, a named one
 * by PostScript or family name, and a name that matches nothing ends at the system font of the
 * requested size. The metrics follow from the point size in proportion.
 */
#include "graphics/UIFont.h"

#include <gtest/gtest.h>

TEST(UIFontTests, SystemFontsAreNotoSansCjkSc)
{
    auto regular = UIFont::systemFontOfSize(17);
    auto bold = UIFont::boldSystemFontOfSize(17);
    EXPECT_EQ(regular->familyName(), UIFont::kSystemFamily);
    EXPECT_EQ(regular->fontName(), "NotoSansCJKsc-Regular");
    EXPECT_EQ(bold->fontName(), "NotoSansCJKsc-Bold");
    EXPECT_EQ(regular->pointSize(), 17);
    EXPECT_EQ(UIFont::systemFontOfSize(16, UIFontWeightBold)->fontName(), "NotoSansCJKsc-Bold");
}

// DINCond-Medium stands for a font that is not installed; if a machine had it, the family check
// would fail.
TEST(UIFontTests, UnknownNameFallsBackToSystemFontOfThatSize)
{
    auto font = UIFont::fontWithName("DINCond-Medium", 14);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->familyName(), UIFont::kSystemFamily);
    EXPECT_EQ(font->pointSize(), 14);
    EXPECT_EQ(UIFont::fontWithName("", 12)->familyName(), UIFont::kSystemFamily);
}

TEST(UIFontTests, InstalledFontIsFoundByPostScriptOrFamilyName)
{
    auto byPostScript = UIFont::fontWithName("NotoSansCJKsc-Bold", 20);
    EXPECT_EQ(byPostScript->familyName(), "Noto Sans CJK SC");
    EXPECT_EQ(byPostScript->fontName(), "NotoSansCJKsc-Bold");
    auto byFamily = UIFont::fontWithName("DejaVu Sans", 20);
    EXPECT_EQ(byFamily->familyName(), "DejaVu Sans");
}

TEST(UIFontTests, MetricsScaleWithSizeAndLineHeightCoversGlyphs)
{
    auto small = UIFont::systemFontOfSize(10);
    auto large = UIFont::systemFontOfSize(20);
    EXPECT_GT(small->ascender(), 0);
    EXPECT_LT(small->descender(), 0);
    // The descender is negative, so subtracting it adds the depth below the baseline to the height
    // above it.
    EXPECT_GE(small->lineHeight(), small->ascender() - small->descender());
    EXPECT_GE(small->lineHeight(), small->pointSize());
    EXPECT_NEAR(large->lineHeight(), 2 * small->lineHeight(), 1e-6);
    EXPECT_NEAR(large->ascender(), 2 * small->ascender(), 1e-6);
    EXPECT_TRUE(small->fontWithSize(20)->isEqual(*large));
}

TEST(UIFontTests, ZeroOrNegativeSizeGivesAnEmptyFont)
{
    // NaN compares false with everything, so a plain size <= 0 test would let it through; it has
    // to be caught as well.
    for (CGFloat size : { 0.0, -3.0, std::nan("") }) {
        auto font = UIFont::systemFontOfSize(size);
        EXPECT_EQ(font->pointSize(), 0);
        EXPECT_EQ(font->lineHeight(), 0);
    }
}
