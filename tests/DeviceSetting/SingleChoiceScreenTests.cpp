/*
 * Drives the setting screens where one choice is the whole edit: a tapped row or a confirmed wheel
 * is written to the simulated wristband right away. The main test walks a table of cases: it opens
 * a screen by its code, taps a row, and compares the device's write log, the hub's store and the
 * server's content with one expected object. Other tests cover the route from the detail screen, a
 * refused write, the pool length wheel and a code without a setting object. The last one needs no
 * device and calls the title and formatting helpers directly.
 */
#include "SettingScreenFixture.h"

#include "DeviceSetting/Base/JXBluetoothUIUtil.h"
#include "DeviceSetting/Swiming/JXSwimingViewController.h"
#include "JXBluetooth/JXK7SettingLanguageData.h"
#include "JXBluetooth/JXK7SettingScreenDirectionData.h"
#include "JXBluetooth/JXK7SettingSmartHRDetectionData.h"
#include "JXBluetooth/JXK7SettingSwimParamsData.h"
#include "JXBluetooth/JXK7SettingTimeModeData.h"
#include "JXBluetooth/JXK7SettingUnitData.h"
#include "JXBluetooth/JXK7SettingWristHabitData.h"

#include <functional>
#include <set>

namespace {

// Turns a fill function into a factory. Each call makes a new T, so fields the fill leaves out
// keep the defaults of T.
template<typename T>
std::function<QVSettingUtil::Setting()> storing(std::function<void(T&)> fill)
{
    return [fill] {
        auto setting = std::make_shared<T>();
        fill(*setting);
        return setting;
    };
}

// Adapts a change written for T to the protocol type the case table holds. The cast is to a
// reference, so a setting of another class throws std::bad_cast and fails the test instead of
// passing unnoticed.
template<typename T>
std::function<void(JXDeviceSettingProtocol&)> expecting(std::function<void(T&)> change)
{
    return [change](JXDeviceSettingProtocol& setting) { change(dynamic_cast<T&>(setting)); };
}

using SingleChoiceScreen = SettingScreenTest;

// The expected object is the starting one with only the tapped field changed. A screen that alters
// another field carried by toJSON therefore fails too, on the device, in the store or on the
// server.
TEST_F(SingleChoiceScreen, StoredValueIsCheckedAndATapSendsTheNewValueToDeviceStoreAndServer)
{
    struct Case {
        unsigned code;
        std::optional<std::string> title;
        std::vector<std::string> rows;
        // Nothing stored when empty.
        std::function<QVSettingUtil::Setting()> stored;
        // The row marked on opening, or nullopt when the stored value matches no row, as with unit
        // 2 on a screen of two rows.
        std::optional<long> checked;
        // A row index, not the value sent: on the language screen row 3 sends code 2 and row 5
        // sends code 1.
        long tap;
        std::function<void(JXDeviceSettingProtocol&)> tapped;
    };
    // Values outside the list differ by screen: time mode 7 and display mode 3 mark row 1, while
    // unit 2 and heart rate mode 3 mark none. The time mode case without a stored value must stay
    // ahead of the other, which leaves one behind. Tapping the row already marked, as the screen
    // direction case does, still expects a write.
    const Case cases[] = {
        { 120, "单位设置", { "公制", "英制" }, storing<JXK7SettingUnitData>([](auto& s) { s.unit = 2; }), std::nullopt, 1,
            expecting<JXK7SettingUnitData>([](auto& s) { s.unit = 1; }) },
        { 121, "时间制式", { "24小时制", "12小时制" }, nullptr, 0, 1, expecting<JXK7SettingTimeModeData>([](auto& s) { s.timeMode = 1; }) },
        { 121, "时间制式", { "24小时制", "12小时制" }, storing<JXK7SettingTimeModeData>([](auto& s) { s.timeMode = 7; }), 1, 1,
            expecting<JXK7SettingTimeModeData>([](auto& s) { s.timeMode = 1; }) },
        { 122, "佩戴习惯", { "左手佩戴", "右手佩戴" }, storing<JXK7SettingWristHabitData>([](auto& s) { s.displayMode = 3; }), 1, 0,
            expecting<JXK7SettingWristHabitData>([](auto& s) { s.displayMode = 0; }) },
        { 125, "屏幕方向", { "水平", "垂直" }, storing<JXK7SettingScreenDirectionData>([](auto& s) { s.screenDirection = 1; }), 1, 1,
            expecting<JXK7SettingScreenDirectionData>([](auto& s) { s.screenDirection = 1; }) },
        { 118, "心率监测", { "关闭", "开启", "智能监控" }, storing<JXK7SettingSmartHRDetectionData>([](auto& s) { s.mode = 3; }), std::nullopt, 2,
            expecting<JXK7SettingSmartHRDetectionData>([](auto& s) { s.mode = 2; }) },
        { 118, "心率监测", { "关闭", "开启", "智能监控" }, storing<JXK7SettingSmartHRDetectionData>([](auto& s) { s.mode = 1; }), 1, 0,
            expecting<JXK7SettingSmartHRDetectionData>([](auto& s) { s.mode = 0; }) },
        { 170, "语言", { "中文简体", "法语", "日文", "英语", "韩语", "中文繁体" },
            storing<JXK7SettingLanguageData>([](auto& s) { s.languageCode = 5; }), 1, 3,
            expecting<JXK7SettingLanguageData>([](auto& s) { s.languageCode = 2; }) },
        { 170, "语言", { "中文简体", "法语", "日文", "英语", "韩语", "中文繁体" },
            storing<JXK7SettingLanguageData>([](auto& s) { s.languageCode = 9; }), std::nullopt, 5,
            expecting<JXK7SettingLanguageData>([](auto& s) { s.languageCode = 1; }) },
    };
    std::set<unsigned> rendered;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " tap " << c.tap);
        // With nothing stored, the screen is expected to start from the code's default object, so
        // that default is also the base of the comparison.
        QVSettingUtil::Setting before = c.stored ? c.stored() : QVSettingUtil::getDefaultDataWithSettingType(c.code);
        if (c.stored)
            store(before);

        auto screen = open<JXBaseSettingViewController>(c.code);
        ASSERT_TRUE(screen);
        ASSERT_EQ(top(), screen.get());
        EXPECT_EQ(screen->title(), c.title);
        auto& table = *screen->tableView();
        ASSERT_EQ(table.numberOfRowsInSection(0), static_cast<long>(c.rows.size()));
        for (const auto& row : c.rows)
            EXPECT_TRUE(showsText(*screen->view(), row)) << row;
        auto checked = table.indexPathForSelectedRow();
        EXPECT_EQ(checked ? std::optional<long>(checked->row) : std::nullopt, c.checked);
        // Earlier cases have left their writes in the log, so the tap is measured against this
        // count and must add exactly one.
        const auto sentBefore = written().size();
        run(0.5);
        EXPECT_EQ(written().size(), sentBefore) << "nothing is sent before a tap";
        // A case with nothing stored stops before the insert, so code 121 gets its picture from
        // its second case, and no code is rendered twice.
        if (c.stored && rendered.insert(c.code).second)
            render("setting-" + std::to_string(c.code));

        tapRow(table, { 0, c.tap });
        EXPECT_EQ(sendResult(*screen), "设置成功");
        auto expected = before->copy();
        c.tapped(*expected);
        ASSERT_EQ(written().size(), sentBefore + 1);
        EXPECT_EQ(written().back()->toJSON(), expected->toJSON());
        auto now = stored(c.code);
        ASSERT_TRUE(std::holds_alternative<QVSettingUtil::Setting>(now));
        EXPECT_EQ(std::get<QVSettingUtil::Setting>(now)->toJSON(), expected->toJSON());
        serverHolds(c.code, expected->toJSON());
        EXPECT_EQ(table.indexPathForSelectedRow(), (NSIndexPath { 0, c.tap }));

        navigation->popViewControllerAnimated(false);
        run(0.2);
    }
}

// Taps the rows of the detail screen itself, the route that open() only imitates. Rows whose code
// has no entry in the class table are passed over without a tap.
TEST_F(SingleChoiceScreen, EveryWristbandRowOfTheDetailScreenOpensItsScreen)
{
    auto detail = std::make_shared<JXBaseDeviceInfoViewController>();
    detail->setDevice(device);
    push(detail);
    const auto& rows = detail->dataSourceAry();
    for (std::size_t index = 0; index < rows.size(); ++index) {
        const auto code = static_cast<std::uint32_t>(rows[index]->setType);
        auto entry = JXBaseDeviceInfoViewController::settingScreenClassTable().find(code);
        if (entry == JXBaseDeviceInfoViewController::settingScreenClassTable().end())
            continue;
        SCOPED_TRACE(entry->second);
        tapRow(*detail->tableView(), { 0, static_cast<long>(index) });
        run(0.6);
        ASSERT_NE(top(), detail.get());
        auto* screen = dynamic_cast<JXDeviceManagerViewController*>(top());
        ASSERT_NE(screen, nullptr);
        // typeid on the object gives its actual class, so a subclass of the registered screen
        // would not pass.
        EXPECT_EQ(NSClassFromString(entry->second)->type(), std::type_index(typeid(*screen)));
        EXPECT_EQ(screen->settingType(), code);
        EXPECT_EQ(screen->device(), device);
        navigation->popViewControllerAnimated(false);
        run(0.2);
    }
}

// The tap marks row 1 before the device answers. The refusal must then bring row 0 back and leave
// the screen's object, the store and the write log without the new value.
TEST_F(SingleChoiceScreen, ARefusedWritePutsTheStoredValueBack)
{
    auto unit = std::make_shared<JXK7SettingUnitData>();
    unit->unit = 0;
    store(unit);
    auto screen = open<JXBaseSettingViewController>(120);
    ASSERT_TRUE(screen);
    JXSimulator::setWriteResult(kMac, 7);
    tapRow(*screen->tableView(), { 0, 1 });
    EXPECT_EQ(screen->tableView()->indexPathForSelectedRow(), (NSIndexPath { 0, 1 })) << "the tap shows at once";
    // Waits only for the hint to appear; sendResult would also wait for it to go, and the picture
    // has to show it.
    ASSERT_TRUE(settle([&] { return showsText(*screen->view(), "设置失败"); }));
    render("setting-unit-refused");
    EXPECT_EQ(screen->tableView()->indexPathForSelectedRow(), (NSIndexPath { 0, 0 }));
    EXPECT_EQ(std::dynamic_pointer_cast<JXK7SettingUnitData>(screen->data())->unit, 0);
    EXPECT_EQ(storedOne<JXK7SettingUnitData>(120)->unit, 0);
    EXPECT_TRUE(written().empty());
}

TEST_F(SingleChoiceScreen, PoolLengthIsPickedOnAWheelAndSentOnConfirm)
{
    auto swim = std::make_shared<JXK7SettingSwimParamsData>();
    swim->length = 50;
    store(swim);
    auto screen = open<JXSwimingViewController>(172);
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->title(), "泳池长度");
    EXPECT_TRUE(showsText(*screen->view(), "泳池长度"));
    EXPECT_TRUE(showsText(*screen->view(), "50"));
    render("setting-pool-length");

    // Rows to turn from the top, and the length that must result. The wheel has 100 rows from 2 to
    // 200, so row 24 is 2 + 24 * 2 = 50, while a turn of 120 ends on row 99, which is 200.
    struct Turn {
        long rows;
        unsigned length;
    };
    // The sheet opens at its first row each time; a long turn stops at the last.
    for (const Turn& turn : { Turn { 0, 2 }, Turn { 120, 200 }, Turn { 24, 50 } }) {
        SCOPED_TRACE(turn.length);
        const auto before = written().size();
        tapRow(*screen->tableView(), { 0, 0 });
        run(0.5);
        auto* picker = sheet(*screen);
        ASSERT_NE(picker, nullptr);
        ASSERT_EQ(picker->dataSoureAry().size(), 1u);
        ASSERT_EQ(picker->dataSoureAry()[0].size(), 100u);
        EXPECT_EQ(picker->dataSoureAry()[0].front(), "2");
        EXPECT_EQ(picker->dataSoureAry()[0].back(), "200");
        // The wheel ignores the current length, even the stored 50 on the first pass, so turns
        // count from row 0.
        EXPECT_EQ(picker->selectedRowInComponent(0), 0);
        if (turn.length == 200)
            render("setting-pool-length-picker");
        pick(*screen, { turn.rows });
        EXPECT_EQ(sheet(*screen), nullptr);
        EXPECT_EQ(sendResult(*screen), "设置成功");
        ASSERT_EQ(written().size(), before + 1);
        EXPECT_EQ(std::dynamic_pointer_cast<JXK7SettingSwimParamsData>(written().back())->length, turn.length);
        EXPECT_TRUE(showsText(*screen->view(), std::to_string(turn.length)));
        EXPECT_EQ(storedOne<JXK7SettingSwimParamsData>(172)->length, turn.length);
    }
}

TEST_F(SingleChoiceScreen, AScreenWithoutASettingClassSendsNothing)
{
    // A code the framework has no class for: no object, so a tap changes and sends nothing.
    auto screen = open<JXBaseSettingViewController>(4, "JXUnitViewController");
    ASSERT_TRUE(screen);
    EXPECT_FALSE(screen->data());
    EXPECT_FALSE(screen->tableView()->indexPathForSelectedRow());
    tapRow(*screen->tableView(), { 0, 1 });
    // Gives a write or a hint time to show up before the checks that neither came.
    run(1.5);
    EXPECT_FALSE(screen->tableView()->indexPathForSelectedRow());
    EXPECT_FALSE(showsText(*screen->view(), "设置成功"));
    EXPECT_TRUE(written().empty());
}

// A code without a title gives an empty string. The display string puts a colon between pairs of
// characters and drops an odd one at the end: abcde becomes ab:cd, and a single a becomes empty.
TEST(BluetoothUIUtil, TitlesAndPairs)
{
    for (auto [code, title] : { std::pair<unsigned long, const char*> { 118, "心率监测" }, { 163, "闹钟" }, { 166, "天气" }, { 182, "消息提醒" },
             { 162, "" }, { 4100, "" } })
        EXPECT_EQ(JXBluetoothUIUtil::titleWithSettingType(code), title) << code;
    for (auto [text, shown] : { std::pair<const char*, const char*> { "", "" }, { "a", "" }, { "ab", "ab" }, { "abcde", "ab:cd" },
             { "abcdef", "ab:cd:ef" }, { "a1b2c3d4e5f6", "a1:b2:c3:d4:e5:f6" } })
        EXPECT_EQ(JXBluetoothUIUtil::displayStringWith(text), shown) << text;
}

} // namespace
