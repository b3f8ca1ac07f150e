/*
 * Drives the setting screens that pair switches with wheels. Confirming a wheel changes the text
 * of its row but writes nothing; flipping a switch sends the whole object, earlier wheel edits
 * included. The tests therefore edit first, check that the device's write log has not grown, then
 * flip a switch and compare what was sent. When the device refuses the write, the screen goes back
 * to the stored values and the pending edits are lost.
 */
#include "SettingScreenFixture.h"

#include "BaseView/JXBaseSetTableViewCell.h"
#include "DeviceSetting/GoalSet/JXGoalSetViewController.h"
#include "JXBluetooth/JXK7SettingCustomSportHRSectionReminderData.h"
#include "JXBluetooth/JXK7SettingEncourageTargetData.h"
#include "JXBluetooth/JXK7SettingNightModeData.h"
#include "JXBluetooth/JXK7SettingNoDisturbData.h"
#include "uikit/UISwitch.h"

#include <functional>

namespace {

class SwitchPeriodScreen : public SettingScreenTest {
protected:
    // Goes through cellAt, which scrolls to the row and lays out first, so a row outside the
    // visible part has a cell too. The reference does not own the cell, so flip and switchOn look
    // it up again on each call.
    JXBaseSetTableViewCell& cell(JXBaseSettingViewController& screen, long row)
    {
        auto found = std::dynamic_pointer_cast<JXBaseSetTableViewCell>(cellAt(*screen.tableView(), { 0, row }));
        EXPECT_TRUE(found);
        return *found;
    }

    // The wait after the tap is short, so a test can still see the new switch position before a
    // refusal undoes it.
    void flip(JXBaseSettingViewController& screen, long row)
    {
        ASSERT_TRUE(TouchInjector::tapView(*cell(screen, row).switchControl()));
        run(0.1);
    }

    bool switchOn(JXBaseSettingViewController& screen, long row) { return cell(screen, row).switchControl()->isOn(); }

    // Opens the row's sheet, turns its wheels and confirms.
    void edit(JXBaseSettingViewController& screen, long row, const std::vector<long>& turns)
    {
        tapRow(*screen.tableView(), { 0, row });
        // The sheet has to be up before pick looks for it as the presented controller.
        run(0.5);
        pick(screen, turns);
    }

    // Nothing more reaches the device for a while.
    void expectNothingSent(std::size_t before)
    {
        // Leaves time for a late write to arrive. The count is the size of the whole log, so it is
        // 0 in a test that has sent nothing yet.
        run(1);
        EXPECT_EQ(written().size(), before);
    }
};

// Stores 22:00 to 07:05, moves the start to 07:30 on the wheels, and expects that edit to reach
// the device only along with the switch.
TEST_F(SwitchPeriodScreen, WheelEditsWaitForTheNextSwitch)
{
    auto night = std::make_shared<JXK7SettingNightModeData>();
    night->startHour = 22;
    night->endHour = 7;
    night->endMinute = 5;
    store(night);
    auto screen = open<JXBaseSettingViewController>(119);
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->title(), "夜间模式");
    for (const char* text : { "夜间模式开关", "开始时间", "22:00", "结束时间", "07:05" })
        EXPECT_TRUE(showsText(*screen->view(), text)) << text;
    EXPECT_FALSE(switchOn(*screen, 0));
    render("setting-night-mode");

    // The sheet opens at 0:00, whatever the row shows.
    tapRow(*screen->tableView(), { 0, 1 });
    run(0.5);
    auto* picker = sheet(*screen);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->dataSoureAry(), (std::vector<std::vector<std::string>> { screen->hours(), screen->minutes() }));
    EXPECT_EQ(picker->selectedRowInComponent(0), 0);
    render("setting-night-mode-picker");
    // The turns count from 0:00 and not from the stored 22:00, so 7 and 30 rows give 07:30.
    pick(*screen, { 7, 30 });
    EXPECT_TRUE(showsText(*screen->view(), "07:30"));
    expectNothingSent(0);

    flip(*screen, 0);
    EXPECT_EQ(sendResult(*screen), "设置成功");
    ASSERT_EQ(written().size(), 1u);
    auto sent = std::dynamic_pointer_cast<JXK7SettingNightModeData>(written().back());
    ASSERT_TRUE(sent);
    EXPECT_TRUE(sent->enable);
    EXPECT_EQ(sent->startHour, 7);
    EXPECT_EQ(sent->startMinute, 30);
    // The end time was not edited and goes out as it was stored, because the switch sends the
    // object whole.
    EXPECT_EQ(sent->endHour, 7);
    EXPECT_EQ(sent->endMinute, 5);
    EXPECT_EQ(storedOne<JXK7SettingNightModeData>(119)->toJSON(), sent->toJSON());
    serverHolds(119, sent->toJSON());
    EXPECT_TRUE(switchOn(*screen, 0));
}

// Each case seeds an object, flips one switch and expects exactly one write: the seeded object
// with that case's change, the same on the device, in the store and on the server.
TEST_F(SwitchPeriodScreen, EachSwitchSendsTheWholeObject)
{
    struct Case {
        unsigned code;
        const char* title;
        std::vector<const char*> texts;
        std::function<QVSettingUtil::Setting()> stored;
        // The do-not-disturb screen has two switches: row 0 sets enable and row 1 sets
        // isEnableRaise.
        long switchRow;
        std::function<void(JXDeviceSettingProtocol&)> change;
    };
    const Case cases[] = {
        { 179, "勿扰模式", { "勿扰模式开关", "是否允许抬手亮屏", "开始时间", "23:15", "结束时间", "06:00" },
            [] {
                auto dnd = std::make_shared<JXK7SettingNoDisturbData>();
                dnd->enable = true;
                dnd->startHour = 23;
                dnd->startMinute = 15;
                dnd->endHour = 6;
                dnd->isEnableRaise = false;
                return dnd;
            },
            1, [](JXDeviceSettingProtocol& s) { dynamic_cast<JXK7SettingNoDisturbData&>(s).isEnableRaise = true; } },
        { 179, "勿扰模式", {}, [] { return std::make_shared<JXK7SettingNoDisturbData>(); }, 0,
            [](JXDeviceSettingProtocol& s) { dynamic_cast<JXK7SettingNoDisturbData&>(s).enable = true; } },
        // A goal without a type shows and sends steps.
        { 165, "目标设置", { "目标开关", "目标类型", "步数", "目标值", "8000" },
            [] {
                auto goal = std::make_shared<JXK7SettingEncourageTargetData>();
                goal->enable = false;
                goal->targetType = 0;
                goal->value = 8000;
                return goal;
            },
            0,
            [](JXDeviceSettingProtocol& s) {
                // Two fields change with one flip: enable, and the type, which goes from 0 to 1.
                auto& goal = dynamic_cast<JXK7SettingEncourageTargetData&>(s);
                goal.enable = true;
                goal.targetType = 1;
            } },
        { 168, "心率预警", { "预警开关", "心率区间", "90~180" },
            [] {
                auto warning = std::make_shared<JXK7SettingCustomSportHRSectionReminderData>();
                warning->enable = true;
                warning->minHr = 90;
                warning->maxHr = 180;
                return warning;
            },
            0, [](JXDeviceSettingProtocol& s) { dynamic_cast<JXK7SettingCustomSportHRSectionReminderData&>(s).enable = false; } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " switch " << c.switchRow);
        auto before = c.stored();
        store(before);
        auto screen = open<JXBaseSettingViewController>(c.code);
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->title(), c.title);
        for (const char* text : c.texts)
            EXPECT_TRUE(showsText(*screen->view(), text)) << text;
        // Two cases share code 179, so the switch row singles out the one with its times filled in
        // for the picture.
        if (c.code == 179 && c.switchRow == 1)
            render("setting-do-not-disturb");
        if (c.code == 165)
            render("setting-goal");
        if (c.code == 168)
            render("setting-heart-rate-warning");
        const auto sentBefore = written().size();
        flip(*screen, c.switchRow);
        EXPECT_EQ(sendResult(*screen), "设置成功");
        // The change goes onto a copy, since before is the object that was handed to the store.
        auto expected = before->copy();
        c.change(*expected);
        ASSERT_EQ(written().size(), sentBefore + 1);
        EXPECT_EQ(written().back()->toJSON(), expected->toJSON());
        auto now = stored(c.code);
        ASSERT_TRUE(std::holds_alternative<QVSettingUtil::Setting>(now));
        EXPECT_EQ(std::get<QVSettingUtil::Setting>(now)->toJSON(), expected->toJSON());
        serverHolds(c.code, expected->toJSON());
        navigation->popViewControllerAnimated(false);
        run(0.2);
    }
}

// Type and value are picked on separate sheets and leave in one write. Both are the wheel's row
// index plus one: two rows down is index 2 and type 3, and index 9 of the value wheel reads 10.
TEST_F(SwitchPeriodScreen, GoalWheelsStoreTypeAndValue)
{
    auto goal = std::make_shared<JXK7SettingEncourageTargetData>();
    goal->enable = false;
    goal->targetType = 9;
    goal->value = 500;
    store(goal);
    auto screen = open<JXGoalSetViewController>(165);
    ASSERT_TRUE(screen);
    // A type past the list shows nothing rather than a neighbour's name.
    EXPECT_EQ(screen->modelAry()[1]->subStr, "");
    EXPECT_EQ(screen->goalNumAry().size(), 3000u);
    EXPECT_EQ(screen->goalNumAry().front(), "01");
    EXPECT_EQ(screen->goalNumAry()[9], "10");

    edit(*screen, 1, { 2 });
    EXPECT_TRUE(showsText(*screen->view(), "距离"));
    // Confirming without a turn still counts as a choice: the first row replaces the stored 500
    // with 1. The wheel labels it 01, while the screen's row shows plain 1.
    edit(*screen, 2, { 0 });
    EXPECT_EQ(screen->modelAry()[2]->subStr, "1");
    expectNothingSent(0);

    flip(*screen, 0);
    EXPECT_EQ(sendResult(*screen), "设置成功");
    auto sent = std::dynamic_pointer_cast<JXK7SettingEncourageTargetData>(written().back());
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->targetType, 3);
    EXPECT_EQ(sent->value, 1);
    EXPECT_TRUE(sent->enable);
}

// The two ends are kept as picked, neither swapped nor limited by each other: 300 as minimum and
// 21 as maximum are shown and sent that way.
TEST_F(SwitchPeriodScreen, WarningRangeKeepsWholeRatesAndAnyOrder)
{
    store(std::make_shared<JXK7SettingCustomSportHRSectionReminderData>());
    auto screen = open<JXBaseSettingViewController>(168);
    ASSERT_TRUE(screen);
    // The minimum wheel to its last row (300), the maximum one row on (21).
    edit(*screen, 1, { 400, 1 });
    EXPECT_TRUE(showsText(*screen->view(), "300~21"));
    expectNothingSent(0);
    flip(*screen, 0);
    EXPECT_EQ(sendResult(*screen), "设置成功");
    auto sent = std::dynamic_pointer_cast<JXK7SettingCustomSportHRSectionReminderData>(written().back());
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->minHr, 300);
    EXPECT_EQ(sent->maxHr, 21);
    EXPECT_EQ(storedOne<JXK7SettingCustomSportHRSectionReminderData>(168)->minHr, 300);
}

// The start goes from 22:00 to 05:45 on the wheels before the switch is flipped. The refused write
// carried both changes, so the switch and the time must both return to what is stored.
TEST_F(SwitchPeriodScreen, ARefusedSwitchDropsTheWheelEditsToo)
{
    auto dnd = std::make_shared<JXK7SettingNoDisturbData>();
    dnd->startHour = 22;
    store(dnd);
    auto screen = open<JXBaseSettingViewController>(179);
    ASSERT_TRUE(screen);
    edit(*screen, 2, { 5, 45 });
    EXPECT_TRUE(showsText(*screen->view(), "05:45"));
    JXSimulator::setWriteResult(kMac, 3);
    flip(*screen, 0);
    // Has to be read before the wait below: the switch shows the tap at once and turns back only
    // with the refusal.
    EXPECT_TRUE(switchOn(*screen, 0));
    ASSERT_TRUE(settle([&] { return showsText(*screen->view(), "设置失败"); }));
    EXPECT_FALSE(switchOn(*screen, 0));
    EXPECT_TRUE(showsText(*screen->view(), "22:00"));
    EXPECT_FALSE(showsText(*screen->view(), "05:45"));
    EXPECT_TRUE(written().empty());
}

} // namespace
