/*
 * Checks the message reminder switches, the heart-rate zone editor and the sport type page against
 * the simulator and the store. The two editable screens differ in when they send: a reminder
 * switch sends its one type at once and falls back to the stored state if refused, whereas zone
 * and age picks gather in the screen's data() and go out together when the bar button is tapped.
 */
#include "SettingScreenFixture.h"

#include "BaseView/JXBaseSetTableViewCell.h"
#include "DeviceSetting/HrSection/JXHrSectionViewController.h"
#include "DeviceSetting/MessageToRemind/JXMessageToRemindViewController.h"
#include "DeviceSetting/SportType/JXSportTypeViewController.h"
#include "JXBluetooth/JXK7SettingHRSectionData.h"
#include "JXBluetooth/JXK7SettingMessageReminderData.h"
#include "uikit/UIBarButtonItem.h"
#include "uikit/UINavigationBar.h"
#include "uikit/UINavigationItem.h"
#include "uikit/UISwitch.h"

namespace {

// The helpers compare the whole list of titles and switches at once, so a wrong order, an extra
// row or a stray switch fails the same check.
class MessageReminderScreen : public SettingScreenTest {
protected:
    // The rows' titles with their switches, top to bottom.
    std::vector<std::pair<std::string, bool>> switches(JXMessageToRemindViewController& screen)
    {
        std::vector<std::pair<std::string, bool>> rows;
        for (long row = 0; row < screen.tableView()->numberOfRowsInSection(0); ++row) {
            auto cell = std::dynamic_pointer_cast<JXBaseSetTableViewCell>(cellAt(*screen.tableView(), { 0, row }));
            // A fatal ASSERT needs a void function, so this one records the failure and goes on. A
            // row without a cell is left out, which makes the caller's comparison fail too.
            EXPECT_TRUE(cell);
            if (cell)
                rows.emplace_back(cell->titleLabel()->text().value_or(""), cell->switchControl()->isOn());
        }
        return rows;
    }

    void flip(JXMessageToRemindViewController& screen, const std::string& title)
    {
        // The row is found by title in the model and then tapped at the same position in the
        // table, so both must have the same order. The short wait afterwards lets a caller see the
        // switch before the reply is handled.
        const auto& rows = screen.modelAry();
        for (long row = 0; row < static_cast<long>(rows.size()); ++row) {
            if (rows[row]->titleStr != title)
                continue;
            auto cell = std::dynamic_pointer_cast<JXBaseSetTableViewCell>(cellAt(*screen.tableView(), { 0, row }));
            ASSERT_TRUE(cell);
            ASSERT_TRUE(TouchInjector::tapView(*cell->switchControl()));
            run(0.1);
            return;
        }
        FAIL() << title;
    }

    static std::vector<std::pair<std::string, bool>> allOffBut(const std::vector<std::string>& on)
    {
        std::vector<std::pair<std::string, bool>> rows;
        // The order here is the expected row order. A name in the argument that matches none of
        // these titles is silently ignored and leaves the rows off.
        for (const char* title : { "消息提醒", "来电提醒", "短信提醒", "微信", "line", "gmail", "whatsapp", "facebook", "twitter", "KakaoTalk", "QQ",
                 "lumo wellness" })
            rows.emplace_back(title, std::find(on.begin(), on.end(), title) != on.end());
        return rows;
    }
};

TEST_F(MessageReminderScreen, OnlyTheStoredTypesShowOn)
{
    // Stored the way the hub keeps reminders: one flag per type, in the order of the rows; only
    // WeChat (the fourth) is on.
    Value flags { { "content", "000100000000" }, { "enable", true } };
    QVSettingUtil::saveContent(flags.dump(), QVSettingUtil::settingClassNameWithType(JXK7SettingMessageReminderData::kSettingType).value_or(""), deviceId);
    auto screen = open<JXMessageToRemindViewController>(182);
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->title(), "消息提醒");
    EXPECT_EQ(switches(*screen), allOffBut({ "微信" }));
    EXPECT_EQ(screen->mapData().size(), 12u);
    render("setting-message-reminders");
}

TEST_F(MessageReminderScreen, ASwitchSendsOneReminderAndARefusalShowsTheStoreAgain)
{
    auto screen = open<JXMessageToRemindViewController>(182);
    ASSERT_TRUE(screen);
    // With nothing stored there are no reminders, yet the twelve rows still appear, switched off.
    EXPECT_TRUE(screen->reminders().empty());
    EXPECT_EQ(switches(*screen), allOffBut({}));

    flip(*screen, "QQ");
    EXPECT_EQ(sendResult(*screen), "设置成功");
    ASSERT_EQ(written().size(), 1u);
    auto sent = std::dynamic_pointer_cast<JXK7SettingMessageReminderData>(written().back());
    ASSERT_TRUE(sent);
    // "QQ" stands in row 10 but its type is 6, so a row's position must not be used as its type.
    EXPECT_EQ(sent->reminderType, 6u);
    EXPECT_TRUE(sent->enable);
    auto rows = switches(*screen);
    EXPECT_TRUE(rows[10].second) << "QQ";

    // Must come before the tap, because the switch sends right away.
    JXSimulator::setWriteResult(kMac, 5);
    flip(*screen, "gmail");
    EXPECT_TRUE(switches(*screen)[5].second) << "the tap shows at once";
    EXPECT_EQ(sendResult(*screen), "设置失败");
    EXPECT_FALSE(switches(*screen)[5].second) << "the stored state comes back";
    EXPECT_TRUE(switches(*screen)[10].second);
    // The refused write is not added to written(), so the count stays at the one for "QQ".
    EXPECT_EQ(written().size(), 1u);
}

TEST(MessageReminderTitles, EveryTypeHasItsTitle)
{
    // Types 3 and 255 have titles although the list has no row for them. Numbers without a title,
    // such as 0 and 13, give an empty string.
    for (auto [type, title] : { std::pair<unsigned, const char*> { 1, "来电提醒" }, { 3, "断连提醒" }, { 9, "line" }, { 254, "lumo wellness" },
             { 255, "自定义" }, { 13, "" }, { 0, "" } })
        EXPECT_EQ(JXMessageToRemindViewController::titleWithReminderType(type), title) << type;
}

using ZoneScreen = SettingScreenTest;

TEST_F(ZoneScreen, ZoneAndAgeEditsWaitForTheBarButton)
{
    auto zones = std::make_shared<JXK7SettingHRSectionData>();
    zones->age = 30;
    zones->section1Min = 100;
    zones->section1Max = 120;
    store(zones);
    auto screen = open<JXHrSectionViewController>(JXK7SettingHRSectionData::kSettingType, "JXHrSectionViewController");
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->title(), "心率区间");
    for (const char* text : { "年龄", "30", "心率区间1", "100~120", "心率区间2", "133~152" })
        EXPECT_TRUE(showsText(*screen->view(), text)) << text;
    auto done = screen->navigationItem()->rightBarButtonItem();
    ASSERT_TRUE(done);
    EXPECT_EQ(done->title(), "确定");
    render("setting-heart-rate-zones");

    tapRow(*screen->tableView(), { 0, 2 });
    run(0.5);
    ASSERT_NE(sheet(*screen), nullptr);
    // 281 rows ending in 300 means that the wheel starts at 20.
    EXPECT_EQ(sheet(*screen)->dataSoureAry()[0].size(), 281u);
    EXPECT_EQ(sheet(*screen)->dataSoureAry()[0].back(), "300");
    // The wheels open on their first row, not on the current zone: 20 + 100 is 120 and 20 + 130 is
    // 150.
    pick(*screen, { 100, 130 });
    EXPECT_TRUE(showsText(*screen->view(), "120~150"));

    // The age wheel's first and last rows.
    for (auto [turn, age] : { std::pair<long, unsigned> { 0, 10 }, { 200, 99 } }) {
        tapRow(*screen->tableView(), { 0, 0 });
        run(0.5);
        pick(*screen, { turn });
        EXPECT_EQ(std::dynamic_pointer_cast<JXK7SettingHRSectionData>(screen->data())->age, age);
    }
    // Gives an early send time to show up before the check that there was none.
    run(1);
    EXPECT_TRUE(written().empty()) << "nothing before the bar button";

    // The top zone keeps rates above 255.
    tapRow(*screen->tableView(), { 0, 3 });
    run(0.5);
    // 400 is more than the wheel's 281 rows, so both components stop at the last one, 300.
    pick(*screen, { 400, 400 });
    EXPECT_TRUE(showsText(*screen->view(), "300~300"));

    // A bar button item is not a view, so the navigation bar is asked for the view that stands for
    // it.
    ASSERT_TRUE(TouchInjector::tapView(*navigation->navigationBar()->viewForItem(done.get())));
    EXPECT_EQ(sendResult(*screen), "设置成功");
    ASSERT_EQ(written().size(), 1u);
    auto sent = std::dynamic_pointer_cast<JXK7SettingHRSectionData>(written().back());
    ASSERT_TRUE(sent);
    // The single write carries the edits of all three rows, with the age from the last pick.
    EXPECT_EQ(sent->age, 99);
    EXPECT_EQ(sent->section2Min, 120);
    EXPECT_EQ(sent->section2Max, 150);
    EXPECT_EQ(sent->section3Max, 300);
}

TEST_F(ZoneScreen, SportTypeIsATitledPage)
{
    auto screen = std::make_shared<JXSportTypeViewController>();
    // This page is given just a device and is pushed directly, without a setting type.
    screen->setDevice(device);
    push(screen);
    EXPECT_EQ(screen->title(), "运动类型");
    render("setting-sport-type");
}

} // namespace
