/*
 * Guards the layout a label keeps between drawings by comparing raw pixels. A label is drawn,
 * changed and drawn again, and the result must match a label that got the same steps before its
 * first drawing. Two further tests draw an unchanged label twice and alter an attributed string
 * after handing it over. LabelWindow supplies the same starting label each time, so differences in
 * pixels come from the steps alone.
 */
#include "graphics/NSMutableAttributedString.h"
#include "graphics/UIColor.h"
#include "graphics/UIFont.h"
#include "graphics/UIImage.h"
#include "uikit/UILabel.h"
#include "uikit/UIWindow.h"
#include "uikit/ViewRenderer.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

using LabelStep = std::function<void(UILabel&)>;

// Passes scale 1 explicitly and returns a copy of the bytes, so drawings from different moments
// can be compared with plain equality.
std::vector<std::uint8_t> pixelsOf(UIWindow& window)
{
    return ViewRenderer::snapshotImage(window, true, 1)->CGImage()->copyData();
}

// A window of one label, made by the steps; its pixels as drawn after the last step.
struct LabelWindow {
    std::shared_ptr<UIWindow> window = UIWindow::make(CGRectMake(0, 0, 240, 120));
    std::shared_ptr<UILabel> label = UILabel::make(CGRectMake(10, 10, 200, 90));

    LabelWindow()
    {
        window->setBackgroundColor(UIColor::whiteColor());
        label->setTextColor(UIColor::blackColor());
        label->setText(std::string("Steps 步数 12345"));
        window->addSubview(label);
    }

    std::vector<std::uint8_t> pixels() { return pixelsOf(*window); }
};

std::shared_ptr<NSAttributedString> attributed(const std::string& text, CGFloat fontSize)
{
    NSAttributes attributes;
    attributes.font = UIFont::boldSystemFontOfSize(fontSize);
    return NSAttributedString::make(text, std::move(attributes));
}

// The step in before runs ahead of the first drawing and the one in change between the two
// drawings.
struct Change {
    const char* what;
    LabelStep before;
    LabelStep change;
};

// A label drawn, changed and drawn again shows what a label made in its final state shows:
// whatever the change, the layout kept from the first drawing is not drawn again.
TEST(LabelLayoutTests, AChangeAfterDrawingShowsAsOnAFreshLabel)
{
    const LabelStep nothing = [](UILabel&) { };
    const std::string longText = "A text long enough to wrap onto several lines in this label, and a little more 还有中文";
    // Some changes show only on a prepared label, so before sets that up: a new line count, for
    // instance, makes no difference until the text is too long for one line.
    const Change changes[] = {
        { "text", nothing, [](UILabel& label) { label.setText(std::string("Sleep 睡眠 7h")); } },
        { "font", nothing, [](UILabel& label) { label.setFont(UIFont::systemFontOfSize(24)); } },
        { "width", nothing, [](UILabel& label) { label.setFrame(CGRectMake(10, 10, 60, 90)); } },
        { "height", [](UILabel& label) { label.setNumberOfLines(0); },
            [](UILabel& label) { label.setFrame(CGRectMake(10, 10, 200, 20)); } },
        { "text colour", nothing, [](UILabel& label) { label.setTextColor(UIColor::redColor()); } },
        { "alignment", nothing, [](UILabel& label) { label.setTextAlignment(NSTextAlignment::Right); } },
        { "number of lines", [&](UILabel& label) { label.setText(longText); },
            [](UILabel& label) { label.setNumberOfLines(0); } },
        { "line break mode", [&](UILabel& label) { label.setText(longText); },
            [](UILabel& label) { label.setLineBreakMode(NSLineBreakMode::ByTruncatingHead); } },
        { "shrinking to fit", [&](UILabel& label) { label.setText(longText); },
            [](UILabel& label) {
                // The minimum scale matters only while shrinking is switched on, so the two
                // settings form one change.
                label.setMinimumScaleFactor(0.3);
                label.setAdjustsFontSizeToFitWidth(true);
            } },
        { "attributed text", nothing, [](UILabel& label) { label.setAttributedText(attributed("Heart rate 心率", 20)); } },
        { "attributed text's attributes", [](UILabel& label) { label.setAttributedText(attributed("Heart rate 心率", 20)); },
            [](UILabel& label) { label.setAttributedText(attributed("Heart rate 心率", 12)); } },
        { "attributed text to plain text", [](UILabel& label) { label.setAttributedText(attributed("Heart rate 心率", 20)); },
            [](UILabel& label) { label.setText(std::string("Heart rate 心率")); } },
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        LabelWindow drawnFirst;
        change.before(*drawnFirst.label);
        // This drawing has to happen before the change, since it is what gives the label a layout
        // to keep.
        auto before = drawnFirst.pixels();
        change.change(*drawnFirst.label);
        auto after = drawnFirst.pixels();

        // Takes both steps before it is first drawn, so there is no earlier layout it could show.
        LabelWindow fresh;
        change.before(*fresh.label);
        change.change(*fresh.label);
        // Keeps the next check meaningful: a change that left the pixels alone would pass even
        // with a stale layout.
        EXPECT_NE(after, before) << "the change shows";
        EXPECT_EQ(after, fresh.pixels());
    }
}

TEST(LabelLayoutTests, UnchangedLabelsDrawTheSameFrameAfterFrame)
{
    LabelWindow window;
    window.label->setNumberOfLines(0);
    auto first = window.pixels();
    // Nothing is set between the two drawings, so the second must come out byte for byte the same.
    EXPECT_EQ(window.pixels(), first);
}

TEST(LabelLayoutTests, AnAttributedStringChangedAfterItWasSetDoesNotShow)
{
    LabelWindow window;
    auto text = NSMutableAttributedString::make("Weight 体重");
    window.label->setAttributedText(text);
    auto shown = window.pixels();
    // Replaces the six letters of "Weight" in the caller's own object, after the label received
    // it. The label must go on showing the text as it was when set.
    text->replaceCharactersInRange(NSMakeRange(0, 6), std::string("Blood pressure"));
    EXPECT_EQ(window.pixels(), shown);
    EXPECT_EQ(window.label->text(), "Weight 体重");
}

} // namespace
