/*
 * Checks colours at two levels: UIColor objects with their component getters, alpha copies,
 * sharing and comparison, and the CGColor functions beneath them. A colour keeps the space it was
 * made in, grey or RGB, and that decides the component count, whether getWhite succeeds and
 * whether two colours are equal.
 */
#include "graphics/UIColor.h"

#include <gtest/gtest.h>

TEST(UIColorTests, ReadsComponentsOfGreyAndRgbColours)
{
    struct Case {
        std::shared_ptr<UIColor> color;
        CGFloat red, green, blue, alpha;
        bool hasWhite;
        std::size_t componentCount;
    };
    // The count includes alpha: grey has white and alpha, RGB has three channels and alpha. getRed
    // serves both, repeating the white level in all three channels.
    const Case cases[] = {
        { UIColor::colorWithWhite(0.25, 0.5), 0.25, 0.25, 0.25, 0.5, true, 2 },
        { UIColor::colorWithRed(30 / 255.0, 171 / 255.0, 225 / 255.0, 1), 30 / 255.0, 171 / 255.0, 225 / 255.0, 1, false, 4 },
        { UIColor::clearColor(), 0, 0, 0, 0, true, 2 },
        { UIColor::redColor(), 1, 0, 0, 1, false, 4 },
        { UIColor::labelColor(), 0, 0, 0, 1, false, 4 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.color->description());
        // Starting at -1, which no case expects, shows up a getter that leaves a channel
        // unwritten.
        CGFloat r = -1, g = -1, b = -1, a = -1;
        ASSERT_TRUE(c.color->getRed(&r, &g, &b, &a));
        EXPECT_DOUBLE_EQ(r, c.red);
        EXPECT_DOUBLE_EQ(g, c.green);
        EXPECT_DOUBLE_EQ(b, c.blue);
        EXPECT_DOUBLE_EQ(a, c.alpha);
        CGFloat w = -1;
        EXPECT_EQ(c.color->getWhite(&w, &a), c.hasWhite);
        EXPECT_EQ(CGColorGetNumberOfComponents(c.color->CGColor()), c.componentCount);
    }
}

TEST(UIColorTests, AlphaComponentCopyKeepsColourAndSpace)
{
    auto grey = UIColor::colorWithWhite(0.4, 1)->colorWithAlphaComponent(0.3);
    CGFloat w = 0, a = 0;
    ASSERT_TRUE(grey->getWhite(&w, &a));
    EXPECT_DOUBLE_EQ(w, 0.4);
    EXPECT_DOUBLE_EQ(a, 0.3);

    auto source = UIColor::colorWithRed(0.1, 0.2, 0.3, 1);
    auto faded = source->colorWithAlphaComponent(0);
    CGFloat r = 0, g = 0, b = 0;
    faded->getRed(&r, &g, &b, &a);
    EXPECT_DOUBLE_EQ(g, 0.2);
    EXPECT_DOUBLE_EQ(a, 0);
    EXPECT_DOUBLE_EQ(source->alpha(), 1) << "the receiver is left alone";
}

TEST(UIColorTests, NamedColoursAreSharedAndCompareByValue)
{
    // Comparing the pointers tests identity: clearColor hands out one shared object, and an equal
    // colour made separately is another.
    EXPECT_EQ(UIColor::clearColor(), UIColor::clearColor());
    EXPECT_NE(UIColor::colorWithWhite(0, 0), UIColor::clearColor());
    EXPECT_TRUE(UIColorIsEqual(UIColor::colorWithWhite(0, 0), UIColor::clearColor()));
    // Both are white, yet grey and RGB components do not compare equal.
    EXPECT_FALSE(UIColorIsEqual(UIColor::colorWithWhite(1, 1), UIColor::colorWithRed(1, 1, 1, 1)));
    EXPECT_FALSE(UIColorIsEqual(nullptr, UIColor::whiteColor()));
    EXPECT_TRUE(UIColorIsEqual(nullptr, nullptr));
}

TEST(UIColorTests, DrawingChannelsAreClampedWhileStoredComponentsAreNot)
{
    // Channels computed from server values can fall outside 0...1 or be NaN.
    auto color = UIColor::colorWithRed(300 / 255.0, -0.5, std::nan(""), 2);
    CGFloat r = 0;
    color->getRed(&r, nullptr, nullptr, nullptr);
    EXPECT_GT(r, 1);
    EXPECT_EQ(color->rgba(), (CGColorRGBA { 1, 0, 0, 1 }));
}

TEST(CGColorTests, CreateChecksComponentCountAgainstSpace)
{
    const CGFloat rgba[] = { 1, 0, 0, 1 };
    EXPECT_NE(CGColorCreate(CGColorSpaceCreateDeviceRGB(), rgba), nullptr);
    // Grey takes two components, and the array has four.
    EXPECT_EQ(CGColorCreate(CGColorSpaceCreateDeviceGray(), rgba), nullptr);
    EXPECT_EQ(CGColorCreate(nullptr, rgba), nullptr);
    EXPECT_EQ(CGColorGetNumberOfComponents(nullptr), 0u);
}
