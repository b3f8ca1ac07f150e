/*
 * Walks the alarm list and its editor with injected taps, drags and typing, then compares three
 * views of the result: the text on screen, the objects in written(), and what stored(163) returns.
 * An edit stays in the editor's alarm object until the confirm button sends it; an accepted send
 * updates the store and returns to the same list controller. A refused one leaves the editor open
 * and the store as it was. Transitions take time, so the tests let the run loop go on after a tap
 * before they look up the controller now on top.
 */
#include "SettingScreenFixture.h"

#include "BaseView/JXBaseSetTableViewCell.h"
#include "DeviceSetting/EventToRemind/JXAddEventToRemindContentTableViewCell.h"
#include "DeviceSetting/EventToRemind/JXAddEventToRemindViewController.h"
#include "DeviceSetting/EventToRemind/JXEventToRemindViewController.h"
#include "JXBluetooth/JXK7SettingEventRemindData.h"
#include "QVBluetoothUIKit/ValuePickers/JXSetPopUpViewController.h"
#include "foundation/NSDate.h"
#include "foundation/NSString.h"
#include "uikit/UISwitch.h"
#include "uikit/UITableViewRowActionStrip.h"
#include "uikit/UITextField.h"

namespace {

class EventReminderScreen : public SettingScreenTest {
protected:
    // The default repeat of 127 sets all seven weekday bits, so an alarm made without that
    // argument rings daily. It is enabled, and its duration of 30 and levels of 9 lie within what
    // the editor can show, so a test needs to change just the field it is about.
    static std::shared_ptr<JXK7SettingEventRemindData> alarm(std::uint8_t index, std::uint8_t hour, std::uint8_t minute, std::uint8_t repeat = 127)
    {
        auto made = std::make_shared<JXK7SettingEventRemindData>();
        made->index = index;
        made->des = "闹钟 " + std::to_string(index);
        made->enable = true;
        made->hour = hour;
        made->minute = minute;
        made->repeatFlag = repeat;
        made->vibrationTime = 30;
        made->vibrationLevel1 = 9;
        made->vibrationLevel2 = 9;
        return made;
    }

    std::shared_ptr<JXEventToRemindViewController> openList() { return open<JXEventToRemindViewController>(163); }

    std::shared_ptr<JXAddEventToRemindViewController> editor()
    {
        // The dynamic_cast gives null when another screen is on top. Once it has succeeded the
        // static_pointer_cast is sound, and the shared pointer keeps the editor alive after it is
        // popped, so a test can still read it then.
        auto* screen = dynamic_cast<JXAddEventToRemindViewController*>(top());
        return screen ? std::static_pointer_cast<JXAddEventToRemindViewController>(screen->shared_from_this()) : nullptr;
    }

    std::vector<int> storedIndexes()
    {
        // The variant needs a named local because get_if returns a pointer into it. If it holds
        // something other than a list, the result is an empty vector, the same as for an empty
        // list.
        auto data = stored(163);
        std::vector<int> indexes;
        if (auto* list = std::get_if<std::vector<QVSettingUtil::Setting>>(&data))
            for (const auto& one : *list)
                indexes.push_back(std::dynamic_pointer_cast<JXK7SettingEventRemindData>(one)->index);
        return indexes;
    }

    void tapButton(UIView& button)
    {
        // An ASSERT in a helper leaves just the helper, not the calling test. The wait afterwards
        // lets a push, pop or sheet finish, so that top() and editor() see the new state.
        ASSERT_TRUE(TouchInjector::tapView(button));
        run(0.6);
    }

    // A finger dragging the row left across most of its width.
    void swipeLeft(UITableView& table, long row)
    {
        auto cell = cellAt(table, { 0, row });
        ASSERT_TRUE(cell);
        // The path is built around the cell's centre in screen coordinates. On a 375-point row the
        // centre is at 187.5, so the finger goes from 307.5 to 47.5, a drag of 260 points.
        const CGPoint centre = TouchInjector::screenPointOfView(*cell);
        ASSERT_TRUE(TouchInjector::panAlongPath({ CGPointMake(centre.x + 120, centre.y), CGPointMake(centre.x - 20, centre.y),
                                                    CGPointMake(centre.x - 140, centre.y) },
            0.3));
        run(0.3);
    }
};

TEST(EventReminderTexts, RepeatFlags)
{
    // Bit 0 is Monday and bit 6 is Sunday: 5 is 1 + 4, Monday and Wednesday, and 34 is 2 + 32,
    // Tuesday and Saturday. Two group names reach further than their exact days: 63 adds Saturday
    // to the weekdays and 97 adds Monday to the weekend, yet both keep the group's name.
    for (auto [flag, text] : { std::pair<unsigned, const char*> { 0, "不重复" }, { 127, "每天" }, { 31, "工作日" }, { 63, "工作日" }, { 96, "周末" },
             { 97, "周末" }, { 5, "一,三" }, { 64, "日" }, { 34, "二,六" } })
        EXPECT_EQ(JXAddEventToRemindViewController::repeatTimeStringWithFlag(flag), text) << flag;
}

// Follows one alarm from creation to deletion. Each stage starts from the state the previous one
// left, so the counts of written() build up and the stages cannot be reordered.
TEST_F(EventReminderScreen, AddEditSwitchAndDeleteAnAlarm)
{
    auto list = openList();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->title(), "事件提醒");
    EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 0) << "nothing stored is an empty list";
    EXPECT_TRUE(showsText(*list->view(), "增加事件提醒"));
    render("setting-alarms-empty");

    // A new alarm starts with the defaults.
    tapButton(*list->addEventToRemindBtn());
    auto edit = editor();
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->title(), "事件提醒");
    for (const char* text : { "打开提醒", "08:00", "每天", "持续震动", "09", "30", "闹钟 1", "确定" })
        EXPECT_TRUE(showsText(*edit->view(), text)) << text;
    // Rows 4 and 5 are the two vibration levels, padded to two digits: 9 reads "09".
    EXPECT_EQ(edit->modelAry()[4]->subStr, "09");
    EXPECT_EQ(edit->modelAry()[5]->subStr, "09");
    EXPECT_TRUE(edit->modelAry()[0]->switchIsOpne);
    // Slots are numbered from 1, so the first alarm of an empty list gets index 1, which also
    // gives it its default text "闹钟 1".
    EXPECT_EQ(edit->editData()->index, 1);
    render("setting-alarm-editor");

    // Time: the wheels open at the alarm's 8:00.
    tapRow(*edit->tableView(), { 0, JXAddEventToRemindViewController::kTimeRow });
    run(0.5);
    ASSERT_NE(sheet(*edit), nullptr);
    EXPECT_EQ(sheet(*edit)->selectedRowInComponent(0), 8);
    EXPECT_EQ(sheet(*edit)->selectedRowInComponent(1), 0);
    render("setting-alarm-editor-picker");
    // The numbers given to pick are turns from the wheel's present row, one per component: 8 + 1
    // is hour 9 and 0 + 15 is minute 15.
    pick(*edit, { 1, 15 });
    EXPECT_TRUE(showsText(*edit->view(), "09:15"));

    // Duration: the wheel opens on the alarm's 30 and stores what it shows.
    tapRow(*edit->tableView(), { 0, JXAddEventToRemindViewController::kVibrationTimeRow });
    run(0.5);
    ASSERT_NE(sheet(*edit), nullptr);
    // Compares the text of the selected row, because the row number need not equal the duration it
    // stands for.
    EXPECT_EQ(sheet(*edit)->dataSoureAry()[0][sheet(*edit)->selectedRowInComponent(0)], "30");
    // Five rows back from 30 gives 25, which also shows that neighbouring rows differ by one.
    pick(*edit, { -5 });
    EXPECT_EQ(edit->editData()->vibrationTime, 25);
    EXPECT_EQ(edit->modelAry()[6]->subStr, "25");

    // Weekdays: the pop-up starts with none ticked.
    tapRow(*edit->tableView(), { 0, JXAddEventToRemindViewController::kRepeatRow });
    run(0.5);
    auto* week = dynamic_cast<JXSetPopUpViewController*>(edit->presentedViewController());
    ASSERT_NE(week, nullptr);
    // Nothing is ticked although the alarm's flag is 127, so the ticks replace the old days
    // instead of adding to them. Rows 0 and 2 give 1 + 4 = 5.
    EXPECT_FALSE(week->tableView()->indexPathsForSelectedRows());
    render("setting-alarm-weekdays");
    tapRow(*week->tableView(), { 0, 0 });
    tapRow(*week->tableView(), { 0, 2 });
    tapButton(*week->sureBtn());
    EXPECT_EQ(edit->presentedViewController(), nullptr);
    EXPECT_EQ(edit->editData()->repeatFlag, 5);
    EXPECT_TRUE(showsText(*edit->view(), "一,三"));

    // Text, typed into the text row.
    auto text = std::dynamic_pointer_cast<JXAddEventToRemindContentTableViewCell>(cellAt(*edit->tableView(), { 0, 7 }));
    ASSERT_TRUE(text);
    // The tap gives the text view the focus that typeText needs. The typed characters land behind
    // the default text, hence "闹钟 1 起床" below.
    ASSERT_TRUE(TouchInjector::tapView(*text->textView()));
    ASSERT_TRUE(TouchInjector::typeText(" 起床"));
    EXPECT_EQ(edit->editData()->des, "闹钟 1 起床");
    EXPECT_TRUE(written().empty()) << "edits stay in the editor";

    tapButton(*edit->sureBtn());
    EXPECT_EQ(sendResult(*edit), "设置成功");
    // Compares addresses, so it is the original list controller that must come back, not a newly
    // opened one.
    ASSERT_TRUE(settle([&] { return top() == list.get(); }));
    ASSERT_EQ(written().size(), 1u);
    auto sent = std::dynamic_pointer_cast<JXK7SettingEventRemindData>(written().back());
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->index, 1);
    EXPECT_EQ(sent->hour, 9);
    EXPECT_EQ(sent->minute, 15);
    EXPECT_EQ(sent->repeatFlag, 5);
    EXPECT_EQ(sent->vibrationTime, 25);
    EXPECT_EQ(sent->des, "闹钟 1 起床");
    EXPECT_EQ(storedIndexes(), std::vector<int> { 1 });
    ASSERT_EQ(list->tableView()->numberOfRowsInSection(0), 1);
    EXPECT_TRUE(showsText(*list->view(), "09:15"));
    EXPECT_TRUE(showsText(*list->view(), "闹钟 1 起床"));
    Value storedJSON = Value::array();
    // std::get returns a reference into the variant. Looping straight over the result of the call
    // would leave that reference dangling in C++ before C++23, so the variant is kept in a local
    // first.
    const auto storedList = stored(163);
    for (const auto& one : std::get<std::vector<QVSettingUtil::Setting>>(storedList))
        storedJSON.push_back(one->toJSON());
    serverHolds(163, storedJSON);

    // Switching the row off sends that alarm alone.
    auto row = std::dynamic_pointer_cast<JXBaseSetTableViewCell>(cellAt(*list->tableView(), { 0, 0 }));
    ASSERT_TRUE(row);
    EXPECT_TRUE(row->switchControl()->isOn());
    ASSERT_TRUE(TouchInjector::tapView(*row->switchControl()));
    EXPECT_EQ(sendResult(*list), "设置成功");
    ASSERT_EQ(written().size(), 2u);
    auto switched = std::dynamic_pointer_cast<JXK7SettingEventRemindData>(written().back());
    EXPECT_FALSE(switched->enable);
    EXPECT_EQ(switched->index, 1);

    // Editing the alarm of a row works on that alarm.
    tapRow(*list->tableView(), { 0, 0 });
    run(0.6);
    edit = editor();
    ASSERT_TRUE(edit);
    // This is pointer equality: the editor changes the list's own alarm object, not a copy. The
    // list therefore has to reread the store when an edit is refused.
    EXPECT_EQ(edit->editData(), list->alarms()[0]);
    EXPECT_TRUE(showsText(*edit->view(), "09:15"));
    tapRow(*edit->tableView(), { 0, JXAddEventToRemindViewController::kVibrationModeRow });
    run(0.5);
    // Two turns from the first pattern, type 0, lead to type 2, which is checked in the last
    // written object below.
    pick(*edit, { 2 });
    EXPECT_TRUE(showsText(*edit->view(), "间歇震动，震动强度由小变大"));
    tapButton(*edit->sureBtn());
    EXPECT_EQ(sendResult(*edit), "设置成功");
    ASSERT_TRUE(settle([&] { return top() == list.get(); }));
    EXPECT_EQ(std::dynamic_pointer_cast<JXK7SettingEventRemindData>(written().back())->vibrationType, 2);

    // Swipe left uncovers "删除", which deletes through the hub.
    swipeLeft(*list->tableView(), 0);
    const auto& strip = list->tableView()->rowActionStrip();
    ASSERT_TRUE(strip);
    ASSERT_EQ(strip->buttons().size(), 1u);
    EXPECT_EQ(strip->buttons()[0]->titleForState(UIControlStateNormal), "删除");
    render("setting-alarms-swiped");
    // The count is taken right before the tap, so the check below proves that the delete is
    // exactly one write, however many came earlier.
    const auto before = written().size();
    tapButton(*strip->buttons()[0]);
    EXPECT_EQ(sendResult(*list), "设置成功");
    EXPECT_EQ(written().size(), before + 1);
    EXPECT_TRUE(storedIndexes().empty());
    EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 0);
}

TEST_F(EventReminderScreen, NewAlarmsTakeTheFirstFreeSlotAndASixthIsRefused)
{
    // Leaves slot 3 free between used ones. Each store call adds its alarm to those already kept,
    // as the three rows below show.
    for (std::uint8_t index : { 1, 2, 4 })
        store(alarm(index, 7, index));
    auto list = openList();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 3);
    EXPECT_EQ(list->indexWithData(), 3u);
    tapButton(*list->addEventToRemindBtn());
    auto edit = editor();
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->editData()->index, 3);
    EXPECT_EQ(edit->editData()->des, "闹钟 3");
    tapButton(*edit->sureBtn());
    ASSERT_TRUE(settle([&] { return top() == list.get(); }));
    // Fills the last slot directly in the store. The open list is then popped and a new one
    // opened, so that the five rows come from a fresh read.
    store(alarm(5, 21, 0));
    navigation->popViewControllerAnimated(false);
    run(0.2);

    list = openList();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 5);
    // Zero means that no slot is free. It cannot be mistaken for a slot, since those run from 1 to
    // 5.
    EXPECT_EQ(list->indexWithData(), 0u);
    render("setting-alarms-full");
    tapButton(*list->addEventToRemindBtn());
    EXPECT_EQ(top(), list.get());
    EXPECT_TRUE(showsText(*list->view(), "最多支持5个闹钟"));
    // Long enough for the message to go away by itself.
    run(1.6);
    EXPECT_FALSE(showsText(*list->view(), "最多支持5个闹钟"));
}

TEST_F(EventReminderScreen, AOneOffAlarmWhoseTimeHasPassedShowsOff)
{
    // timeIntervalSince1970 counts seconds while ringTime is in milliseconds, hence the factor of
    // 1000. The 60'000 below is one minute either way.
    const auto now = static_cast<std::int64_t>(NSDate::date().timeIntervalSince1970() * 1000);
    auto past = alarm(1, 6, 0, 0);
    auto future = alarm(2, 7, 0, 0);
    auto weekly = alarm(3, 6, 0, 1);
    Value json = Value::array();
    // All three alarms are enabled, so a switch shown off can come just from the time. The first
    // has repeat 0 and rang a minute ago; the third rang then too but repeats on Mondays, so it
    // stays on.
    for (auto [one, ring] : { std::pair { past, now - 60'000 }, { future, now + 60'000 }, { weekly, now - 60'000 } }) {
        Value entry = one->toJSON();
        entry["ringTime"] = ring;
        json.push_back(entry);
    }
    QVSettingUtil::saveContent(json.dump(), QVSettingUtil::settingClassNameWithType(JXK7SettingEventRemindData::kSettingType).value_or(""), deviceId);
    auto list = openList();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->dataSource().size(), 3u);
    EXPECT_FALSE(list->dataSource()[0]->switchIsOpne);
    EXPECT_TRUE(list->dataSource()[1]->switchIsOpne);
    EXPECT_TRUE(list->dataSource()[2]->switchIsOpne);
    render("setting-alarms");
}

TEST_F(EventReminderScreen, FieldsPastTheirListsShowNothingAndTextsStopBelow100)
{
    // Pattern and levels live only on the device, so odd values arrive with the alarm object.
    auto odd = alarm(1, 6, 0);
    // Three fields get values their lists lack, while vibrationLevel2 keeps its 9. Row 5 must
    // still read "09", so one bad field does not blank its neighbours.
    odd->vibrationType = 7;
    odd->vibrationLevel1 = 12;
    odd->vibrationTime = 0;
    auto edit = std::make_shared<JXAddEventToRemindViewController>();
    // Device, type and alarm are set before the push, so they are in place when the view loads.
    edit->setDevice(device);
    edit->setSettingType(JXK7SettingEventRemindData::kSettingType);
    edit->setEditData(odd);
    navigation->pushViewController(edit, false);
    run(0.5);
    EXPECT_EQ(edit->modelAry()[3]->subStr, "");
    EXPECT_EQ(edit->modelAry()[4]->subStr, "");
    EXPECT_EQ(edit->modelAry()[5]->subStr, "09");
    EXPECT_EQ(edit->modelAry()[6]->subStr, "");
    for (long row : { JXAddEventToRemindViewController::kVibrationModeRow, JXAddEventToRemindViewController::kVibrationTimeRow }) {
        tapRow(*edit->tableView(), { 0, row });
        run(0.5);
        ASSERT_NE(sheet(*edit), nullptr);
        EXPECT_EQ(sheet(*edit)->selectedRowInComponent(0), 0) << "nothing preselected";
        // Cancelling closes the sheet, so the next round looks at a new one, and the odd values
        // stay as they are.
        ASSERT_TRUE(TouchInjector::tapView(*sheet(*edit)->cancleBtn()));
        run(0.6);
    }

    auto text = std::dynamic_pointer_cast<JXAddEventToRemindContentTableViewCell>(cellAt(*edit->tableView(), { 0, 7 }));
    ASSERT_TRUE(text);
    ASSERT_TRUE(TouchInjector::tapView(*text->textView()));
    // Lengths count UTF-16 units. The default "闹钟 1" has 4, so 95 more characters are typed to
    // reach 99.
    while (utf16Length(text->textView()->text()) < 99)
        ASSERT_TRUE(TouchInjector::typeText("字"));
    EXPECT_EQ(utf16Length(edit->editData()->des), 99u);
    TouchInjector::typeText("多");
    EXPECT_EQ(utf16Length(text->textView()->text()), 99u) << "the hundredth unit is refused";
    // A character outside the basic plane is two units: refused as a whole as well.
    TouchInjector::deleteBackward();
    TouchInjector::typeText("😀");
    EXPECT_EQ(utf16Length(edit->editData()->des), 98u);
    // A paste that would pass the limit is refused whole.
    text->textView()->insertText(std::string(5, 'x'));
    EXPECT_EQ(utf16Length(text->textView()->text()), 98u);
    EXPECT_EQ(edit->editData()->des, text->textView()->text());
}

TEST_F(EventReminderScreen, RefusalsKeepTheEditorAndRereadTheList)
{
    store(alarm(1, 6, 30));
    auto list = openList();
    ASSERT_TRUE(list);
    tapRow(*list->tableView(), { 0, 0 });
    run(0.6);
    auto edit = editor();
    ASSERT_TRUE(edit);
    tapRow(*edit->tableView(), { 0, JXAddEventToRemindViewController::kTimeRow });
    run(0.5);
    // Two turns on the hour wheel make 6:30 into 8:30; the minutes stay.
    pick(*edit, { 2, 0 });
    // The result has to be set before the tap that sends. It stays in force for the rest of the
    // test, so the delete further down is refused as well.
    JXSimulator::setWriteResult(kMac, 4);
    tapButton(*edit->sureBtn());
    EXPECT_EQ(sendResult(*edit), "设置失败");
    EXPECT_EQ(top(), edit.get()) << "a refused alarm keeps the editor open";
    EXPECT_TRUE(showsText(*edit->view(), "08:30"));

    navigation->popViewControllerAnimated(false);
    run(0.5);
    // The editor changed the list's own object to 08:30, so 06:30 can come back just by reading
    // the store again.
    EXPECT_TRUE(showsText(*list->view(), "06:30")) << "the list shows the stored alarm again";

    swipeLeft(*list->tableView(), 0);
    ASSERT_TRUE(list->tableView()->rowActionStrip());
    tapButton(*list->tableView()->rowActionStrip()->buttons()[0]);
    ASSERT_TRUE(settle([&] { return showsText(*list->view(), "设置失败"); }));
    EXPECT_EQ(storedIndexes(), std::vector<int> { 1 });
    EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 1);
}

} // namespace
