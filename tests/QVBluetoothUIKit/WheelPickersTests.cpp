/*
 * Drives the wheel pickers as a user would: each is shown as a sheet over a host view, its wheels
 * are turned by injected touches, and it is confirmed or cancelled. The receivers and blocks
 * record what comes back, so a test can check the value, the number of calls and who was called.
 * Time is virtual, so animations and queued reloads finish when the clock is advanced, which
 * show() and gone() do for opening and closing. Wheels are checked by row counts and selected
 * rows, which shift as the limits of one wheel follow another.
 */
#include "QVBluetoothUIKit/ValuePickers/QVW24TimePicker.h"
#include "QVBluetoothUIKit/ValuePickers/QVWDatePicker.h"
#include "QVBluetoothUIKit/ValuePickers/QVWGenderPickerView.h"
#include "QVBluetoothUIKit/ValuePickers/QVWHeartratePickerView.h"
#include "QVBluetoothUIKit/ValuePickers/QVWHeartrateSectionPickerView.h"
#include "QVBluetoothUIKit/ValuePickers/QVWHeightValuePicker.h"
#include "QVBluetoothUIKit/ValuePickers/QVWSplashesTimePicker.h"
#include "QVBluetoothUIKit/ValuePickers/QVWVRowCell.h"
#include "ScreenArtifacts.h"
#include "graphics/CGImage.h"
#include "graphics/NSAttributedString.h"
#include "graphics/UIColor.h"
#include "graphics/UIFont.h"
#include "graphics/UIImage.h"
#include "support/VirtualClock.h"
#include "uikit/UIButton.h"
#include "uikit/UILabel.h"
#include "uikit/UIScreen.h"
#include "uikit/UIWindow.h"
#include "uikit/ViewRenderer.h"

#include "uikit/TouchInjector.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// The row height in points, handed to turnWheel with a signed number of rows. A positive turn
// moves to higher rows.
constexpr CGFloat kRow = 67;

// Keeps each call in order, so an empty list proves that nothing was reported and an extra entry
// shows a repeated call.
struct TimeReceiver : QVW24TimePickerDelegate {
    void qvw24timePicker(QVW24TimePicker&, long hour, long minute) override { times.emplace_back(hour, minute); }
    std::vector<std::pair<long, long>> times;
};

struct DateReceiver : QVWDatePickerDelegate {
    void qvwDatePicker(QVWDatePicker&, const NSDate& date) override { dates.push_back(date); }
    std::vector<NSDate> dates;
};

struct HeightReceiver : QVWHeightValuePickerDelegate {
    void heightValuePicker(QVWHeightValuePicker&, long height) override { heights.push_back(height); }
    std::vector<long> heights;
};

struct HoursReceiver : QVWSplashesTimePickerDelegate {
    // The value is the row's index, which equals the hour in a day but is one less than the number
    // when hours are counted.
    void qvwSplashestimePicker(QVWSplashesTimePicker&, long index) override { indexes.push_back(index); }
    std::vector<long> indexes;
};

// Tags rates from 150 upwards. The tests use 160, 200 and 150 on the tagged side and 145 on the
// other.
struct ZoneTags : QVWHeartratePickerViewDataSource {
    std::shared_ptr<NSAttributedString> heartratePickerHeartrateTagLabelForHeartrate(QVWHeartratePickerView&, long rate) override
    {
        NSAttributes look;
        look.font = UIFont::systemFontOfSize(12);
        look.foregroundColor = UIColor::whiteColor();
        return rate >= 150 ? NSAttributedString::make("Anaerobic", look) : NSAttributedString::make("");
    }
    // Gives a colour for untagged rates too, so the text alone decides whether the tag is hidden.
    std::optional<std::shared_ptr<UIColor>> heartratePickerHeartrateTagBackgroundColorForHeartrate(QVWHeartratePickerView&, long) override
    {
        return UIColor::colorWithRed(1, 0.6, 0.2, 1);
    }
};

class WheelPickersTest : public testing::Test {
protected:
    // The host fills the window and carries a title, so a picker has some content to cover.
    void SetUp() override
    {
        window = UIWindow::make();
        window->makeKeyAndVisible();
        host = UIView::make(window->bounds());
        host->setBackgroundColor(UIColor::colorWithWhite(0.9, 1));
        auto title = UILabel::make(CGRectMake(20, 80, 335, 40));
        title->setText(std::string("Profile"));
        host->addSubview(title);
        window->addSubview(host);
        window->layoutIfNeeded();
    }

    // Starts the animated opening and runs half a virtual second, after which the sheet is in its
    // final place and can be measured or tapped.
    void show(const std::shared_ptr<QVWWheelPickerView>& picker)
    {
        picker->showInView(host, true);
        clock.advance(0.5);
    }

    // The column is not checked, so it has to be one that the picker has.
    static std::shared_ptr<UICollectionView> wheel(const QVWWheelPickerView& picker, long column)
    {
        return picker.valuePicker()->collectionViews()[static_cast<std::size_t>(column)];
    }
    static long rows(const QVWWheelPickerView& picker, long column) { return wheel(picker, column)->numberOfItemsInSection(0); }
    // Asks the picker for the string it supplies, not for what a cell draws. The column comes
    // first here but second in the call below.
    static std::string text(QVWWheelPickerView& picker, long column, long row)
    {
        return picker.valuePickerValueStringForRowInColumn(*picker.valuePicker(), row, column);
    }
    // A failed ASSERT leaves just this helper, not the test that called it, so the test goes on to
    // its own checks.
    void tapConfirm(const QVWWheelPickerView& picker) { ASSERT_TRUE(TouchInjector::tapView(*picker.valuePicker()->confirmButton())); }
    void tapCancel(const QVWWheelPickerView& picker) { ASSERT_TRUE(TouchInjector::tapView(*picker.valuePicker()->cancleButton())); }
    // Not a plain query: it moves the clock on by half a second so that a closing animation can
    // end and the picker can leave its superview.
    bool gone(const QVWWheelPickerView& picker)
    {
        clock.advance(0.5);
        return picker.superview() == nullptr;
    }

    // Declared first, so it is made before the window and views and destroyed after them.
    VirtualClock clock;
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<UIView> host;
};

// Midnight at the start of the day in the picker's own calendar, so expected and reported dates
// agree in any time zone. An impossible date throws from value().
NSDate dateOf(const QVWDatePicker& picker, long year, long month, long day)
{
    NSDateComponents parts;
    parts.year = year;
    parts.month = month;
    parts.day = day;
    return picker.currentCalendar().dateFromComponents(parts).value();
}

} // namespace

TEST_F(WheelPickersTest, EveryPickerSitsAlongTheBottomAndRendersItsWheels)
{
    auto time = QVW24TimePicker::make();
    time->setUpWithTitle(std::string("Alarm"), 7, 30);
    auto date = QVWDatePicker::make();
    // The range runs from 400 days ago to now, and the date chosen on the next line lies inside
    // it.
    date->setMinDate(NSDate::dateWithTimeIntervalSinceNow(-400 * 86400.0), NSDate::date());
    date->setUpWithTitle(std::string("Birthday"), NSDate::dateWithTimeIntervalSinceNow(-100 * 86400.0));
    auto gender = QVWGenderPickerView::make();
    gender->setUpWithTitle(std::string("Gender"), 1);
    auto heartrate = QVWHeartratePickerView::make();
    auto tags = std::make_shared<ZoneTags>();
    heartrate->setDataSource(tags);
    heartrate->setUpWithTitle(std::string("Maximum heart rate"), 160);
    auto section = QVWHeartrateSectionPickerView::make();
    section->setUpWithTitle(std::string("Heart-rate zone"), 100, 150);
    auto height = QVWHeightValuePicker::make();
    height->setUpWithTitle(std::string("Height"), 172);
    auto hours = QVWSplashesTimePicker::make();
    hours->setUpWithTitle(std::string("Start"), 22);

    // Held as the shared base type, so one loop can show, measure and draw them.
    const std::pair<std::shared_ptr<QVWWheelPickerView>, const char*> pickers[] = {
        { time, "wheel-24-hour-time.png" },
        { date, "wheel-date.png" },
        { gender, "wheel-gender.png" },
        { heartrate, "wheel-heart-rate.png" },
        { section, "wheel-heart-rate-range.png" },
        { height, "wheel-height.png" },
        { hours, "wheel-hour-of-day.png" },
    };
    for (const auto& [picker, file] : pickers) {
        SCOPED_TRACE(file);
        show(picker);
        EXPECT_EQ(picker->superview(), host.get());
        // All seven use the same sheet: 250 points high, so its top is at 417 on this screen.
        EXPECT_EQ(picker->valuePicker()->frame(), CGRectMake(0, 667 - 250, 375, 250));
        EXPECT_EQ(picker->valuePicker()->superview(), picker->contentView().get());
        EXPECT_TRUE(writeScreenPNG(*window, file));
        // Closes without animation, so the next picker opens over a clear host without moving the
        // clock.
        picker->hideAnimated(false);
    }
    // The rows chosen before the picker had its size are still the ones in the middle.
    EXPECT_EQ(text(*time, 0, time->valuePicker()->selectedRowInColumn(0)), "07");
    // Row numbers count from each wheel's lowest value, so the text is compared instead of the
    // row.
    EXPECT_EQ(text(*height, 0, height->valuePicker()->selectedRowInColumn(0)), "172");
    EXPECT_EQ(text(*hours, 0, hours->valuePicker()->selectedRowInColumn(0)), "22:00");
}

// On a phone with a home indicator the wheels stay above it and the sheet's white runs on to
// the screen's bottom, with no dimmed strip under it.
TEST_F(WheelPickersTest, OnATallPhoneTheSheetReachesTheBottom)
{
    for (CGSize phone : { CGSizeMake(375, 812), CGSizeMake(414, 896), CGSizeMake(375, 667) }) {
        SCOPED_TRACE(phone.height);
        // Has to come before the window is resized, since the next line reads the main screen's
        // bounds.
        ScreenSize size(phone);
        window->setFrame(UIScreen::mainScreen().bounds());
        host->setFrame(window->bounds());
        // On the 812-point phone the sheet's top is 812 - 34 - 250 = 528. The 667-point phone has
        // no inset, and there the top is 417.
        const CGFloat inset = phone.height >= 812 ? 34 : 0;
        auto height = QVWHeightValuePicker::make();
        height->setUpWithTitle(std::string("Height"), 172);
        show(height);
        EXPECT_EQ(height->valuePicker()->frame(), CGRectMake(0, phone.height - inset - 250, phone.width, 250));
        // At scale 1 a point is a pixel, so the coordinates below index straight into the image.
        auto picture = ViewRenderer::snapshotImage(*window, true, 1)->CGImage();
        ASSERT_TRUE(picture);
        // Samples near both edges and in the middle, on the last line above the inset and the last
        // line of the screen: 777 and 811 on the 812-point phone. Without an inset the two lines
        // are the same.
        for (CGFloat x : { 2.0, phone.width / 2, phone.width - 2 })
            for (CGFloat y : { phone.height - inset - 1, phone.height - 1 })
                EXPECT_EQ(picture->pixelAt(static_cast<std::size_t>(x), static_cast<std::size_t>(y)), 0xFFFFFFFFu) << x << "," << y;
        height->hideAnimated(false);
    }
}

// The minimum minute applies only while the minimum hour is chosen, so the minute wheel shrinks
// and grows as the hour turns.
TEST_F(WheelPickersTest, TimeOfDayFromAMinimumHourAndMinute)
{
    auto picker = QVW24TimePicker::make();
    auto receiver = std::make_shared<TimeReceiver>();
    std::vector<std::pair<long, long>> handled;
    picker->setDelegate(receiver);
    picker->setPickHandle([&](long hour, long minute) { handled.emplace_back(hour, minute); });
    picker->setMinHour(8);
    picker->setMinMinitueUnderMinHour(30);
    // Hours 8 to 23 make 24 - 8 = 16 rows, so row 0 stands for 8 and not for midnight.
    EXPECT_EQ(rows(*picker, 0), 16);
    EXPECT_EQ(text(*picker, 0, 0), "08");
    picker->setUpWithTitle(std::string("Reminder"), 10, 45);
    show(picker);
    EXPECT_EQ(rows(*picker, 1), 60) << "10 o'clock has every minute";

    // Down to 8 o'clock: its early minutes go and 45 stays in the middle.
    TouchInjector::turnWheel(*wheel(*picker, 0), -2, kRow);
    // Minutes 30 to 59. The value 45 moves from row 45 to row 15, which is why the next check
    // compares text.
    EXPECT_EQ(rows(*picker, 1), 30);
    EXPECT_EQ(text(*picker, 1, picker->valuePicker()->selectedRowInColumn(1)), "45");
    // And on to 9: the minutes come back, still 45.
    TouchInjector::turnWheel(*wheel(*picker, 0), 1, kRow);
    EXPECT_EQ(rows(*picker, 1), 60);
    EXPECT_EQ(picker->valuePicker()->selectedRowInColumn(1), 45);
    // From 45 to 48, so the confirmed time differs from the one set up in both hour and minute.
    TouchInjector::turnWheel(*wheel(*picker, 1), 3, kRow);

    tapConfirm(*picker);
    EXPECT_EQ(handled, (std::vector<std::pair<long, long>> { { 9, 48 } }));
    // With a delegate set, the handle and the delegate both receive the time.
    EXPECT_EQ(receiver->times, handled);
    EXPECT_TRUE(gone(*picker));
    EXPECT_TRUE(picker->pickHandle()) << "the handle stays set";
}

// Differs from the previous test in having no delegate: the handle is then not called either,
// though the picker still closes.
TEST_F(WheelPickersTest, TimeWithoutADelegateOnlyCloses)
{
    auto picker = QVW24TimePicker::make();
    bool handled = false;
    picker->setPickHandle([&](long, long) { handled = true; });
    picker->setUpWithTitle(std::nullopt, 7, 30);
    show(picker);
    tapConfirm(*picker);
    EXPECT_FALSE(handled);
    EXPECT_TRUE(gone(*picker));
}

// No minimum hour is set, so the wheel starts at midnight with 60 - 10 = 50 minutes. Turning to 3
// o'clock leaves those 50 rows and the preselected hour as they were, unlike the test with a
// minimum of 8.
TEST_F(WheelPickersTest, TimeFromMidnightNeverRelaysTheMinutes)
{
    auto picker = QVW24TimePicker::make();
    picker->setMinMinitueUnderMinHour(10);
    show(picker);
    EXPECT_EQ(rows(*picker, 1), 50);
    TouchInjector::turnWheel(*wheel(*picker, 0), 3, kRow);
    EXPECT_EQ(rows(*picker, 1), 50);
    EXPECT_EQ(picker->preSelectedHour(), 0);
}

TEST_F(WheelPickersTest, CancelAndTheBackdropCloseWithoutAValue)
{
    auto picker = QVW24TimePicker::make();
    auto receiver = std::make_shared<TimeReceiver>();
    picker->setDelegate(receiver);
    show(picker);
    tapCancel(*picker);
    EXPECT_TRUE(gone(*picker));
    show(picker);
    // This point is above the sheet, whose top is at 417, so the tap lands on the backdrop. It
    // also shows that a picker can be opened again after it was cancelled.
    EXPECT_TRUE(TouchInjector::tapAtPoint({ 187, 200 }));
    EXPECT_TRUE(gone(*picker));
    EXPECT_TRUE(receiver->times.empty());
}

TEST_F(WheelPickersTest, DatesAreHeldWithinTheRange)
{
    auto picker = QVWDatePicker::make();
    auto receiver = std::make_shared<DateReceiver>();
    picker->setDelegate(receiver);
    bool blockCalled = false;
    picker->setDidSelectValueBlock([&](const NSDate&) { blockCalled = true; });
    const NSDate low = dateOf(*picker, 2024, 1, 15);
    const NSDate high = dateOf(*picker, 2026, 3, 10);
    // The arguments are minimum, then maximum, so this call has them reversed.
    picker->setMinDate(high, low);
    EXPECT_NE(picker->maxYear(), 2026) << "a minimum after the maximum is ignored";
    picker->setMinDate(low, high);
    EXPECT_EQ(picker->minYear(), 2024);
    EXPECT_EQ(picker->maxDayUnderMaxMonth(), 10);

    struct Case {
        NSDate given;
        NSDate expected;
    };
    // Dates past either end are moved to that end, and one inside is kept. July 31 also shows that
    // the maximum day of 10 applies to the last month alone.
    const Case cases[] = {
        { dateOf(*picker, 2030, 1, 1), high },
        { dateOf(*picker, 2020, 6, 1), low },
        { dateOf(*picker, 2025, 7, 31), dateOf(*picker, 2025, 7, 31) },
    };
    for (const Case& c : cases) {
        // The picker and receiver are reused for each case, so old dates are dropped to let the
        // size check count this confirmation alone.
        receiver->dates.clear();
        picker->setUpWithTitle(std::nullopt, c.given);
        show(picker);
        tapConfirm(*picker);
        ASSERT_EQ(receiver->dates.size(), 1u);
        EXPECT_EQ(receiver->dates.front().timeIntervalSince1970(), c.expected.timeIntervalSince1970());
        EXPECT_TRUE(gone(*picker));
    }
    EXPECT_FALSE(blockCalled) << "a delegate takes the date instead of the block";
}

TEST_F(WheelPickersTest, TheDefaultRangeAcrossTheEndOfAYear)
{
    // Noon on the last day of 2025, in the time zone the tests run in.
    VirtualClock newYearsEve(dateOf(*QVWDatePicker::make(), 2025, 12, 31).timeIntervalSince1970() + 12 * 3600);
    // Made after the clock is set to 31 December, so that the default range is taken from that
    // day. The rows below show it running from 30 December to 1 January.
    auto picker = QVWDatePicker::make();
    // The column order depends on this, and the column numbers used further down assume month,
    // day, year, so the test stops if it does not hold.
    ASSERT_FALSE(picker->isZh());
    EXPECT_EQ(picker->columnOf(QVWDatePicker::Role::Month), 0);
    EXPECT_EQ(picker->columnOf(QVWDatePicker::Role::Year), 2);
    // Titles follow the role, not the place.
    EXPECT_EQ(picker->valuePicker()->columTitles()[0]->text(), "mo");
    EXPECT_EQ(picker->valuePicker()->columTitles()[2]->text(), "yr");
    NSDate chosen;
    int calls = 0;
    picker->setDidSelectValueBlock([&](const NSDate& date) {
        chosen = date;
        ++calls;
    });
    // Today is neither end of the range, so no clamping is involved.
    picker->setUpWithTitle(std::nullopt, NSDate::date());
    show(picker);
    EXPECT_EQ(rows(*picker, 2), 2) << "2025 and 2026";
    EXPECT_EQ(rows(*picker, 0), 1) << "December";
    EXPECT_EQ(rows(*picker, 1), 2) << "the 30th and 31st";
    EXPECT_EQ(text(*picker, 1, 0), "30");

    // Into the new year: January, the 1st only.
    TouchInjector::turnWheel(*wheel(*picker, 2), 1, kRow);
    // The year turn changes both other wheels: December gives way to January, and the two days to
    // one.
    EXPECT_EQ(rows(*picker, 0), 1);
    EXPECT_EQ(rows(*picker, 1), 1);
    EXPECT_EQ(text(*picker, 1, 0), "1");
    tapConfirm(*picker);
    EXPECT_EQ(chosen.timeIntervalSince1970(), dateOf(*picker, 2026, 1, 1).timeIntervalSince1970());
    // Called directly, because the picker was already confirmed by the tap. The count shows that a
    // second confirmation reports nothing.
    picker->confirm(nullptr);
    EXPECT_EQ(calls, 1) << "the block is called once";
}

TEST_F(WheelPickersTest, DaysFollowTheMonthAndTheLeapYear)
{
    auto picker = QVWDatePicker::make();
    // The range covers whole years, so the day counts below come from the calendar alone and not
    // from the range's ends.
    picker->setMinDate(dateOf(*picker, 2022, 1, 1), dateOf(*picker, 2026, 12, 31));
    picker->setUpWithTitle(std::nullopt, dateOf(*picker, 2024, 2, 29));
    show(picker);
    // Column numbers in the month, day, year order that the previous test checks.
    const long month = 0, day = 1, year = 2;
    EXPECT_EQ(rows(*picker, day), 29);
    EXPECT_EQ(text(*picker, year, picker->valuePicker()->selectedRowInColumn(year)), "2024");

    // To 2023 with February shown: 28 days, once the queued reload has run; the 29th is gone,
    // so the wheel rests on the 28th rather than between rows.
    TouchInjector::turnWheel(*wheel(*picker, year), -1, kRow);
    // The day wheel is reloaded from a queue, so its rows are read only after the clock has moved
    // on.
    clock.advance(0.1);
    EXPECT_EQ(rows(*picker, day), 28);
    // Rows count from zero, so 27 is the 28th.
    EXPECT_EQ(picker->valuePicker()->selectedRowInColumn(day), 27);

    // February to March: 31 days.
    TouchInjector::turnWheel(*wheel(*picker, month), 1, kRow);
    EXPECT_EQ(rows(*picker, day), 31);
    // From row 27 to row 30, which is the 31st.
    TouchInjector::turnWheel(*wheel(*picker, day), 3, kRow);
    NSDate chosen;
    picker->setDidSelectValueBlock([&](const NSDate& date) { chosen = date; });
    tapConfirm(*picker);
    EXPECT_EQ(chosen.timeIntervalSince1970(), dateOf(*picker, 2023, 3, 31).timeIntervalSince1970());
}

// Row 0 is value 0. A type outside the two rows, such as 5, ends up on row 1 just as 1 does.
TEST_F(WheelPickersTest, GenderByRow)
{
    for (long type : { 0L, 1L, 5L }) {
        SCOPED_TRACE(type);
        auto picker = QVWGenderPickerView::make();
        std::vector<long> chosen;
        picker->setDidSelectValueBlock([&](long value) { chosen.push_back(value); });
        picker->setUpWithTitle(std::nullopt, type);
        show(picker);
        EXPECT_EQ(text(*picker, 0, 0), "Female");
        tapConfirm(*picker);
        EXPECT_EQ(chosen, (std::vector<long> { type == 0 ? 0 : 1 }));
        EXPECT_TRUE(gone(*picker));
    }
}

TEST_F(WheelPickersTest, HeartRateWithItsZoneTag)
{
    auto picker = QVWHeartratePickerView::make();
    auto tags = std::make_shared<ZoneTags>();
    picker->setDataSource(tags);
    picker->setMinHeartrate(200, 100);
    // A reversed range leaves the default minimum in place.
    EXPECT_EQ(picker->minHeartrate(), 30) << "min above max is ignored";
    picker->setMinHeartrate(40, 200);
    picker->setUpWithTitle(std::nullopt, 250);
    show(picker);
    // The rows start at 40, so 250 is first held at 200 and then becomes row 200 - 40 = 160.
    EXPECT_EQ(picker->valuePicker()->selectedRowInColumn(0), 160) << "held at 200";
    const auto& tag = picker->tagLabel();
    EXPECT_FALSE(tag->isHidden());
    EXPECT_EQ(tag->text(), "Anaerobic");
    const CGRect frame = tag->frame();
    // Measured from the middle of the 375-point width.
    EXPECT_EQ(frame.minX(), 187.5 + 85);
    EXPECT_EQ(frame.midY(), 667 - 250 + 49 + 100.5) << "beside the middle row";
    // Half the height as the radius gives the tag round ends.
    EXPECT_EQ(tag->layer()->cornerRadius(), frame.height() / 2);

    // Down to 145, where no zone is tagged, then a finger's turn up to 150.
    picker->valuePicker()->setSelectedRow(105, 0, true);
    // Lets the animated scroll finish. Row 105 is 40 + 105 = 145, and the tag is updated for the
    // row it stops on.
    clock.advance(1);
    EXPECT_TRUE(tag->isHidden());
    TouchInjector::turnWheel(*wheel(*picker, 0), 5, kRow);
    // Works the rate out from the row, so the confirmed value is compared with what the wheel
    // shows.
    const long rate = 40 + picker->valuePicker()->selectedRowInColumn(0);
    EXPECT_EQ(rate, 150);
    EXPECT_FALSE(tag->isHidden());
    std::vector<long> chosen;
    picker->setDidSelectValueBlock([&](long value) { chosen.push_back(value); });
    tapConfirm(*picker);
    EXPECT_EQ(chosen, (std::vector<long> { rate }));
}

// Each wheel's limit follows the other's value: the lower wheel ends one below the upper value,
// and the upper wheel starts one above the lower value. With 100 and 150 that gives 30 to 149 and
// 101 to 220.
TEST_F(WheelPickersTest, HeartRateRangeKeepsLowerBelowUpper)
{
    auto picker = QVWHeartrateSectionPickerView::make();
    picker->setUpWithTitle(std::string("Zone"), 100, 150);
    show(picker);
    EXPECT_EQ(picker->llMinHeartrate(), 30);
    EXPECT_EQ(picker->llMaxHeartrate(), 149);
    EXPECT_EQ(picker->hlMinHeartrate(), 101);
    EXPECT_EQ(picker->hlMaxHeartrate(), 220);
    EXPECT_EQ(text(*picker, 0, picker->valuePicker()->selectedRowInColumn(0)), "100");
    EXPECT_EQ(text(*picker, 1, picker->valuePicker()->selectedRowInColumn(1)), "150");
    // The values lean towards the dash between them.
    EXPECT_EQ(wheel(*picker, 0)->frame().midX(), 118.5);
    // The wheel's frame is relative to its superview, so that view's own position is added before
    // comparing with a point across the sheet.
    EXPECT_EQ(picker->valuePicker()->collectionViews()[1]->superview()->frame().minX() + wheel(*picker, 1)->frame().midX(), 238);
    EXPECT_EQ(picker->shortLineView()->center(), CGPointMake(187.5, 667 - 250 + 125 + 24.5));

    // The upper value down to 121, then a finger's turn to 120: the lower wheel ends at 119.
    picker->valuePicker()->setSelectedRow(20, 1, true);
    // Row 20 from a start of 101 is 121, so the lower wheel's maximum becomes 120 once the scroll
    // has ended.
    clock.advance(1);
    EXPECT_EQ(picker->llMaxHeartrate(), 120);
    TouchInjector::turnWheel(*wheel(*picker, 1), -1, kRow);
    EXPECT_EQ(picker->llMaxHeartrate(), 119);
    // Values 30 to 119 make 119 - 30 + 1 = 90 rows.
    EXPECT_EQ(rows(*picker, 0), 90);
    // The lower value up to 109, then to 110: the upper wheel starts at 111 and still shows 120.
    picker->valuePicker()->setSelectedRow(79, 0, true);
    // Row 79 from 30 is 109. The turn that follows makes it 110.
    clock.advance(1);
    TouchInjector::turnWheel(*wheel(*picker, 0), 1, kRow);
    EXPECT_EQ(picker->hlMinHeartrate(), 111);
    // The upper wheel lost rows at its start, so 120 is now row 111 + 9. Its row number had to
    // change for the value to stay.
    EXPECT_EQ(text(*picker, 1, picker->valuePicker()->selectedRowInColumn(1)), "120");

    std::vector<std::pair<long, long>> chosen;
    picker->setDidSelectValueBlock([&](long lower, long upper) { chosen.emplace_back(lower, upper); });
    // A wheel between rows: confirm does nothing and the picker stays.
    wheel(*picker, 1)->setContentOffset(CGPointMake(0, -150));
    // Called directly so that confirm runs while the wheel is still off its rows: 150 is no
    // multiple of the 67-point row height.
    picker->confirm(nullptr);
    EXPECT_TRUE(chosen.empty());
    EXPECT_FALSE(gone(*picker));
    // Settles the wheel on 120 again without animation, after which the same confirmation goes
    // through.
    picker->valuePicker()->setSelectedRow(9, 1, false);
    tapConfirm(*picker);
    EXPECT_EQ(chosen, (std::vector<std::pair<long, long>> { { 110, 120 } }));
}

TEST_F(WheelPickersTest, ARangeSetUpThatLeavesNoRangeIsIgnored)
{
    struct Case {
        long lower, upper;
    };
    // Equal or reversed; and both above the maximum, which clamping would make equal.
    for (const Case& c : { Case { 150, 150 }, Case { 160, 120 }, Case { 230, 240 } }) {
        SCOPED_TRACE(c.lower);
        auto picker = QVWHeartrateSectionPickerView::make();
        picker->setUpWithTitle(std::string("Zone"), c.lower, c.upper);
        // No title means that the whole call was dropped, not just its values.
        EXPECT_FALSE(picker->valuePicker()->title());
        // The limits are still those of the full 30 to 220 range: 220 - 1 and 30 + 1.
        EXPECT_EQ(picker->llMaxHeartrate(), 219);
        EXPECT_EQ(picker->hlMinHeartrate(), 31);
        EXPECT_GT(rows(*picker, 1), 0);
    }
}

TEST_F(WheelPickersTest, HeightGoesToTheDelegateOrElseTheBlock)
{
    auto picker = QVWHeightValuePicker::make();
    picker->setMinHeight(100, 250);
    // 90 is below the minimum and is held at 100, so turning two rows gives 102.
    picker->setUpWithTitle(std::nullopt, 90);
    std::vector<long> blocked;
    picker->setDidSelectValueBlock([&](long value) { blocked.push_back(value); });
    show(picker);
    EXPECT_EQ(picker->valuePicker()->columTitles()[0]->text(), "cm");
    TouchInjector::turnWheel(*wheel(*picker, 0), 2, kRow);
    tapConfirm(*picker);
    EXPECT_EQ(blocked, (std::vector<long> { 102 }));

    auto receiver = std::make_shared<HeightReceiver>();
    auto second = QVWHeightValuePicker::make();
    second->setDelegate(receiver);
    second->setDidSelectValueBlock([&](long value) { blocked.push_back(value); });
    second->setUpWithTitle(std::nullopt, 180);
    show(second);
    tapConfirm(*second);
    EXPECT_EQ(receiver->heights, (std::vector<long> { 180 }));
    // Still the one value from the first picker, so with a delegate set the block was passed over.
    EXPECT_EQ(blocked.size(), 1u);
}

// One picker in two modes: by default it offers the 24 hours of the day, and as an hour count it
// offers eight rows starting at 1.
TEST_F(WheelPickersTest, HoursOfTheDayOrACountOfHours)
{
    auto picker = QVWSplashesTimePicker::make();
    auto receiver = std::make_shared<HoursReceiver>();
    picker->setDelegate(receiver);
    EXPECT_EQ(rows(*picker, 0), 24);
    EXPECT_EQ(text(*picker, 0, 7), "07:00");
    picker->setUpWithTitle(std::nullopt, 30);
    show(picker);
    EXPECT_EQ(picker->valuePicker()->selectedRowInColumn(0), 0) << "outside the day: midnight";
    TouchInjector::turnWheel(*wheel(*picker, 0), 6, kRow);
    // The preselected hour follows the wheel before anything is confirmed.
    EXPECT_EQ(picker->preSelectedHour(), 6);
    tapConfirm(*picker);
    EXPECT_EQ(receiver->indexes, (std::vector<long> { 6 }));
    EXPECT_TRUE(gone(*picker));

    // The type is changed while the picker is closed. Rows, texts and the column title switch over
    // without a new set-up call.
    picker->setPickerType(QVWSplashesTimePickerType::HourCount);
    EXPECT_EQ(rows(*picker, 0), 8);
    EXPECT_EQ(text(*picker, 0, 0), "1");
    EXPECT_EQ(picker->valuePicker()->columTitles()[0]->text(), "h");
    picker->setUpWithTitle(std::nullopt, 5);
    show(picker);
    tapConfirm(*picker);
    EXPECT_EQ(receiver->indexes.back(), 4) << "five hours, less one";
}
