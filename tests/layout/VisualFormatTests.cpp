/*
 * Turns visual format strings into constraints, lays out a 320 by 480 root with two children, and
 * compares the resulting frames with hand-computed ones. Formats holds the tree and the name
 * table, and its apply parses one string and installs the result on the root. Malformed strings
 * are passed straight to the parser, where they must yield nothing and explain themselves on
 * stderr.
 */
#include "layout/NSLayoutConstraint.h"

#include "TestItem.h"
#include "uikit/GeometryPrinters.h"

#include <gtest/gtest.h>

namespace {

// The order of the members matters: root must exist before its children are added, and both
// children before the table that names them.
struct Formats {
    TestItem root { CGRectMake(0, 0, 320, 480) };
    TestItem* a = root.addChild();
    TestItem* b = root.addChild();
    std::map<std::string, LayoutItem*> views { { "_a", a }, { "_b", b } };

    // Returns how many constraints the format produced, so 0 tells the caller that it was not
    // understood.
    std::size_t apply(const std::string& format, std::map<std::string, CGFloat> metrics = {}, NSLayoutFormatOptions options = 0)
    {
        auto constraints = NSLayoutConstraint::constraintsWithVisualFormat(format, options, metrics, views);
        root.addConstraints(constraints);
        return constraints.size();
    }
};

TEST(VisualFormatTests, FormatsGiveTheirFrames)
{
    struct Case {
        const char* name;
        std::vector<std::string> formats;
        std::map<std::string, CGFloat> metrics;
        CGRect a, b;
    };
    // A bare dash is 20 at the superview's edge and 8 between views: 320 - 2 * 20 = 280 for the
    // inset view, and 100 + 8 = 108 for the neighbour. In the metrics case _b ends 10 before the
    // right edge, so it starts at 320 - 10 - 100 = 210.
    const std::vector<Case> cases = {
        { "stacked, the lower one fixed high", { "V:|[_a][_b(40)]|", "H:|[_a]|", "H:|-[_b]-|" }, {},
            CGRectMake(0, 0, 320, 440), CGRectMake(20, 440, 280, 40) },
        { "pinned to the top right", { "V:|[_a(50)]", "H:[_a(70)]|", "V:|[_b(0)]", "H:|[_b(0)]" }, {},
            CGRectMake(250, 0, 70, 50), CGRectMake(0, 0, 0, 0) },
        { "spacings, metrics, view sizes and priorities",
            { "H:|-m-[_a(>=50@750,<=100)]-(>=8)-[_b(==_a)]-m-|", "V:|-(20)-[_a(10)]", "V:|-[_b(==_a)]" }, { { "m", 10 } },
            CGRectMake(10, 20, 100, 10), CGRectMake(210, 20, 100, 10) },
        { "standard spacing between views", { "H:|[_a(100)]-[_b(50)]", "V:|-30-[_a(40)]", "V:|[_b(10)]" }, {},
            CGRectMake(0, 30, 100, 40), CGRectMake(108, 0, 50, 10) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Formats f;
        for (const std::string& format : c.formats)
            EXPECT_GT(f.apply(format, c.metrics), 0u) << format;
        // Only the layout pass is captured, and it must stay silent; a complaint about the
        // constraints would show up in the comparison.
        testing::internal::CaptureStderr();
        f.root.layoutWithConstraints();
        std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(log, "");
        EXPECT_EQ(f.a->frame(), c.a);
        EXPECT_EQ(f.b->frame(), c.b);
    }
}

TEST(VisualFormatTests, AlignmentOptionsLineViewsUp)
{
    Formats f;
    f.apply("H:|[_a(100)]-[_b(50)]", {}, NSLayoutFormatAlignAllCenterY);
    f.apply("V:|-30-[_a(40)]");
    f.apply("V:[_b(10)]");
    f.root.layoutWithConstraints();
    // _a spans 30 to 70, so its centre is at 50, and _b with a height of 10 starts at 45. The
    // option replaces a vertical position for _b.
    EXPECT_EQ(f.b->frame(), CGRectMake(108, 45, 50, 10));
}

TEST(VisualFormatTests, BadFormatsGiveNothingAndSayWhy)
{
    // Among these are a view and a metric missing from the tables, text after a complete view, a
    // single equals sign and brackets left open.
    for (const char* format : { "", "H:[_a", "H:[_unknown]", "H:|-gap-[_a]", "H:[_a]junk", "H:[_a(=10)]", "V:[_a]-(10-[_b]", "H:|-" }) {
        SCOPED_TRACE(format);
        Formats f;
        testing::internal::CaptureStderr();
        auto constraints = NSLayoutConstraint::constraintsWithVisualFormat(format, 0, {}, f.views);
        std::string log = testing::internal::GetCapturedStderr();
        // A mistake late in the string discards the whole result, as in "H:[_a]junk", where a
        // complete view comes first.
        EXPECT_TRUE(constraints.empty());
        EXPECT_NE(log.find("Unable to parse constraint format"), std::string::npos) << log;
    }
    // The edge needs a superview.
    TestItem lonely;
    std::map<std::string, LayoutItem*> views { { "v", &lonely } };
    testing::internal::CaptureStderr();
    EXPECT_TRUE(NSLayoutConstraint::constraintsWithVisualFormat("H:|[v]", 0, {}, views).empty());
    EXPECT_NE(testing::internal::GetCapturedStderr(), "");
}

} // namespace
