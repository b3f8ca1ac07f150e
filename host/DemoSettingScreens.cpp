/*
 * Works the device's setting screens by injected touches and judges each touch by what follows: a
 * sheet that appears or closes, an alarm list that grows or shrinks, or a longer list of settings
 * written to the simulated wristband. changeOneValue picks the gestures from the screen's class,
 * and turnRowWheel serves the screens whose values sit on picker wheels. sendResult reads the hint
 * that reports how a send went. A touch or wait that fails generally ends the method with false,
 * except where another row is left to try.
 */
#include "DemoSettingScreens.h"

#include "DemoPacer.h"

#include "DeviceSetting/Base/JXBaseSettingViewController.h"
#include "DeviceSetting/DialSet/JXDialSetViewController.h"
#include "DeviceSetting/DndMode/JXDndModeViewController.h"
#include "DeviceSetting/EventToRemind/JXAddEventToRemindViewController.h"
#include "DeviceSetting/EventToRemind/JXEventToRemindViewController.h"
#include "DeviceSetting/GoalSet/JXGoalSetViewController.h"
#include "DeviceSetting/LanguageSetting/JXLanguageSettingViewController.h"
#include "DeviceSetting/NightMode/JXNightModeViewController.h"
#include "JXBluetooth/JXSimulator.h"
#include "QVBluetoothUIKit/BaseView/QVWButton.h"
#include "QVBluetoothUIKit/ValuePickers/JXSetPickerViewController.h"
#include "QVBluetoothUIKit/ValuePickers/JXSetPopUpViewController.h"
#include "QVBluetoothUIUIConfig.h"
#include "uikit/TouchInjector.h"
#include "uikit/UICollectionView.h"
#include "uikit/UIPickerView.h"
#include "uikit/UISwitch.h"
#include "uikit/UITableView.h"
#include "uikit/UITableViewRowActionStrip.h"
#include "uikit/UIWindow.h"

#include <algorithm>

namespace {

// The wheels open on their first row: the goal's type wheel counts steps, calories, distance;
// its value wheel starts at 1.
constexpr long kDistanceGoalRow = 2;
constexpr long kDistanceGoalKilometres = 5;
// The alarms a user adds after the first, from the editor's 08:00: 06:00, 07:00, 13:00, 22:00.
constexpr long kAlarmHourTurns[] = { -2, -1, 5, 14 };
// A write reaches the wristband and comes back within this.
constexpr double kWriteWait = 3;

// The switches a user can see: shown, and wholly inside the window's visible area.
void visibleSwitches(UIView& view, CGRect visible, std::vector<UISwitch*>& found)
{
    // Ends the search for the whole subtree, as nothing inside a hidden or fully transparent view
    // can be seen.
    if (view.isHidden() || view.alpha() <= 0)
        return;
    // A table shows only what lies inside it.
    if (view.clipsToBounds())
        visible = CGRectIntersection(visible, view.convertRectToView(view.bounds(), nullptr));
    // Both rectangles are in window coordinates, so they can be compared directly. A switch that
    // is partly scrolled out of its table is left out, and the search does not go on into a
    // switch's own subviews.
    if (auto* control = dynamic_cast<UISwitch*>(&view)) {
        const CGRect frame = control->convertRectToView(control->bounds(), nullptr);
        if (frame.minY() >= visible.minY() && frame.maxY() <= visible.maxY() && frame.minX() >= visible.minX() && frame.maxX() <= visible.maxX())
            found.push_back(control);
        return;
    }
    // The visible area is passed by value, so the clipping of one view narrows it for that view's
    // descendants and not for its siblings.
    for (const auto& subview : view.subviews())
        visibleSwitches(*subview, visible, found);
}

// A wheel turned by whole rows, a few at a time as a thumb does.
void turnWheelBy(const UIView& wheel, long rows)
{
    // 14 rows become a turn of 8 and one of 6; -2 is a single turn of -2, because the clamp keeps
    // the sign; 0 touches nothing. The row height is that of the picker sheet, so the wheel must
    // come from one.
    constexpr long kRowsPerTurn = 8;
    while (rows != 0) {
        const long turn = std::clamp(rows, -kRowsPerTurn, kRowsPerTurn);
        TouchInjector::turnWheel(wheel, turn, JXSetPickerViewController::kRowHeight);
        rows -= turn;
    }
}

// The band's language codes a user of the app's language picks, best first: the app's own
// language where the band has it, else English, else simplified Chinese.
std::vector<unsigned> bandLanguagesFor(const std::string& appLanguage)
{
    constexpr unsigned kSimplifiedChinese = 0, kTraditionalChinese = 1, kEnglish = 2, kKorean = 4;
    if (appLanguage == "zh-Hant")
        return { kTraditionalChinese, kEnglish };
    if (appLanguage == "ko")
        return { kKorean, kEnglish };
    if (appLanguage == "zh-Hans")
        return { kSimplifiedChinese, kEnglish };
    return { kEnglish, kSimplifiedChinese };
}

}

// The topmost switch by its place in the window, whatever its depth in the view tree; null when no
// switch is wholly visible.
UISwitch* DemoSettingScreens::firstSwitch(UIView& view)
{
    auto* window = view.window();
    // Without a window there is no visible area to measure against.
    if (!window)
        return nullptr;
    std::vector<UISwitch*> found;
    visibleSwitches(view, window->bounds(), found);
    auto top = std::ranges::min_element(found, {}, [](UISwitch* control) { return control->convertRectToView(control->bounds(), nullptr).minY(); });
    return top == found.end() ? nullptr : *top;
}

DemoSettingScreens::DemoSettingScreens(DemoPacer& pacer, UIWindow& window, UINavigationController& navigation, Picture picture, std::string wristbandMac)
    : DemoRoad(pacer, window, navigation, std::move(picture))
    , m_wristbandMac(std::move(wristbandMac))
{
}

// Callers compare this count before and after a touch, so it shows that something was written, not
// what.
std::size_t DemoSettingScreens::written() const
{
    return JXSimulator::writtenSettings(m_wristbandMac).size();
}

// Returns the hint that appeared, "设置成功" for success or "设置失败" for failure, or an empty string
// when neither came in time. The text is kept from the poll that saw it, so it may vanish
// afterwards. Should both be showing at once, failure wins, because the loop goes on to the second
// text.
std::string DemoSettingScreens::sendResult(UIViewController& screen) const
{
    std::string hint;
    m_pacer.waitFor(
        [&] {
            for (const char* text : { "设置成功", "设置失败" }) {
                if (showsHint(*screen.view(), text))
                    hint = text;
            }
            return !hint.empty();
        },
        8);
    return hint;
}

// Goes from the list to the editor, from there to the weekday pop-up, and back out through both.
// The result is that of the last tap on the editor's button; it does not wait for the alarm to
// show up in the list.
bool DemoSettingScreens::newAlarm(JXEventToRemindViewController& alarms) const
{
    if (!TouchInjector::tapView(*alarms.addEventToRemindBtn()))
        return false;
    auto* editor = m_finger.waitForTop<JXAddEventToRemindViewController>();
    if (!editor || !m_finger.tapRow(*editor->tableView(), { 0, JXAddEventToRemindViewController::kRepeatRow }))
        return false;
    settle(0.6);
    // A cast of null gives null, so a pop-up that did not open and one of another class end the
    // same way. Rows 0 and 2 are Monday and Wednesday.
    auto* week = dynamic_cast<JXSetPopUpViewController*>(editor->presentedViewController());
    if (!week || !m_finger.tapRow(*week->tableView(), { 0, 0 }) || !m_finger.tapRow(*week->tableView(), { 0, 2 }))
        return false;
    settle(0.3);
    picture("Alarm weekdays", "A new alarm: the repeat row opens the weekday pop-up");
    // This button belongs to the pop-up and closes the weekday choice; the editor's own button,
    // tapped last, saves the alarm.
    if (!TouchInjector::tapView(*week->sureBtn()))
        return false;
    settle(0.6);
    picture("Alarm editor", "Monday and Wednesday ticked; the editor saves with its button");
    return TouchInjector::tapView(*editor->sureBtn());
}

// The value wheel starts at 1, so 5 km lies 5 - 1 = 4 rows down. If the type wheel fails, the
// value is not touched, as it would then count for another kind of goal. The first call passes an
// empty name and so takes no picture.
bool DemoSettingScreens::dailyGoal(UIViewController& screen, UITableView& table) const
{
    // A daily walk of 5 km: the distance on the type wheel, then the value on its wheel.
    return turnRowWheel(screen, table, JXGoalSetViewController::kTypeRow, kDistanceGoalRow, "", "")
        && turnRowWheel(screen, table, JXGoalSetViewController::kValueRow, kDistanceGoalKilometres - 1, "Goal on the picker sheet",
            "The goal's value row opens the picker sheet; a drag turns the wheel to 5 km");
}

// False also covers a row that was tapped but led to no write within the wait, which lets callers
// go on to another row.
bool DemoSettingScreens::tapRowThatWrites(UITableView& table, const NSIndexPath& path) const
{
    // Counted before the tap, since a write that arrives during the tap would otherwise go
    // unnoticed.
    const std::size_t before = written();
    return m_finger.tapRow(table, path) && m_pacer.waitFor([&] { return written() > before; }, kWriteWait);
}

// The screen must be the language screen: a cast to a reference throws on any other, and
// changeOneValue has checked the class before calling.
bool DemoSettingScreens::bandLanguage(UIViewController& screen, UITableView& table) const
{
    auto& language = dynamic_cast<JXLanguageSettingViewController&>(screen);
    const auto& codes = language.dataSource();
    // A language's row is its position in the screen's data source, not its code. When the first
    // candidate's tap writes nothing, the second gets its turn. An unset app language counts as
    // English.
    for (unsigned code : bandLanguagesFor(QVBluetoothUIUIConfig::defaultConfig().languageCode().value_or("en"))) {
        if (tapRowThatWrites(table, { 0, std::ranges::find(codes, code) - codes.begin() }))
            return true;
    }
    return false;
}

// For screens that offer a list of choices. The second row is tried first, then the first row,
// then the first row of the second section, until one causes a write. With a single row in a
// single section, only { 0, 0 } is tapped.
bool DemoSettingScreens::anotherChoice(UIViewController& screen) const
{
    auto* setting = dynamic_cast<JXBaseSettingViewController*>(&screen);
    if (!setting)
        return false;
    auto& table = *setting->tableView();
    for (const NSIndexPath path : { NSIndexPath { 0, 1 }, NSIndexPath { 0, 0 }, NSIndexPath { 1, 0 } }) {
        // The section is checked first, so the table is not asked for the row count of a section
        // it does not have.
        if (path.section < table.numberOfSections() && path.row < table.numberOfRowsInSection(path.section) && tapRowThatWrites(table, path))
            return true;
    }
    return false;
}

// Alarms, language and dials are finished in their own branches. Night mode, do-not-disturb and
// the goal set their wheels first and then fall through to the switch, whose tap sends the values,
// so that order must stay. True means that the touches went through; a write is confirmed only for
// the language and in anotherChoice.
bool DemoSettingScreens::changeOneValue(UIViewController& screen) const
{
    if (auto* alarms = dynamic_cast<JXEventToRemindViewController*>(&screen))
        return newAlarm(*alarms);
    // A new start on the time wheel travels with the switch.
    if (auto* night = dynamic_cast<JXNightModeViewController*>(&screen);
        night && !turnRowWheel(screen, *night->tableView(), JXNightModeViewController::kStartRow, 2, "Night mode: time wheel",
            "Night mode's start row opens its wheels; a drag turns the hour"))
        return false;
    if (auto* quiet = dynamic_cast<JXDndModeViewController*>(&screen);
        quiet && !turnRowWheel(screen, *quiet->tableView(), JXDndModeViewController::kStartRow, 2, "Do not disturb: time wheel",
            "Do-not-disturb's start row opens its wheels; a drag turns the hour"))
        return false;
    // The goal's switch sends it.
    if (auto* goal = dynamic_cast<JXGoalSetViewController*>(&screen); goal && !dailyGoal(screen, *goal->tableView()))
        return false;
    if (auto* language = dynamic_cast<JXLanguageSettingViewController*>(&screen))
        return bandLanguage(screen, *language->tableView());
    if (auto* dials = dynamic_cast<JXDialSetViewController*>(&screen)) {
        // Item 1 of section 0 is the second dial. Without a cell for it there is nothing to tap,
        // and the result is false.
        auto cell = dials->collectionView()->cellForItemAtIndexPath(NSIndexPath::indexPathForItem(1, 0));
        return cell && TouchInjector::tapView(*cell);
    }
    // Reached by the screens that have turned their wheels as well as by plain switch screens;
    // without a visible switch, the choice rows are tried.
    if (auto* control = firstSwitch(*screen.view()))
        return TouchInjector::tapView(*control);
    return anotherChoice(screen);
}

// Opens the row's picker sheet, turns its first wheel, confirms and waits for the sheet to go. The
// count of rows is relative to where the wheel stands, so 2 moves on by two rows and -2 goes back
// by two. The screen must be the one that presents the sheet, and an empty name skips the picture.
bool DemoSettingScreens::turnRowWheel(UIViewController& screen, UITableView& table, long row, long rows, const std::string& name, const std::string& step) const
{
    if (!m_finger.tapRow(table, { 0, row }))
        return false;
    JXSetPickerViewController* sheet = nullptr;
    // The predicate stores what it finds, so the sheet is still null here if the wait runs out.
    m_pacer.waitFor([&] { return (sheet = dynamic_cast<JXSetPickerViewController*>(screen.presentedViewController())) != nullptr; }, Finger::kScreenWait);
    settle(0.6);
    if (!sheet || sheet->pickerView()->subviews().empty())
        return false;
    // The first subview is the first wheel; on a time sheet that is the hour.
    turnWheelBy(*sheet->pickerView()->subviews().front(), rows);
    settle(0.3);
    if (!name.empty())
        picture(name, step);
    if (!TouchInjector::tapView(*sheet->sureBtn()))
        return false;
    // A caller may tap the screen underneath straight away, as dailyGoal does for its second
    // wheel, so the sheet has to be gone first.
    return m_pacer.waitFor([&] { return !screen.presentedViewController(); }, Finger::kScreenWait);
}

bool DemoSettingScreens::swipeToDelete(JXEventToRemindViewController& alarms) const
{
    auto& table = *alarms.tableView();
    // The row must be on screen before its rectangle is turned into touch points.
    if (!m_finger.scrollToRow(table, { 0, 0 }))
        return false;
    const CGRect row = table.convertRectToView(table.rectForRowAtIndexPath({ 0, 0 }), nullptr);
    // Starts 40 points inside the right edge and moves level to the left, a short way first and
    // then far: with the edge at 375, x goes 335, 319, 175.
    const CGPoint from { row.maxX() - 40, row.midY() };
    TouchInjector::panAlongPath({ from, { from.x - 16, from.y }, { from.x - 160, from.y } }, 0.4);
    settle(0.5);
    // No strip, or one without buttons, means the swipe did not uncover anything to tap.
    const auto& strip = table.rowActionStrip();
    if (!strip || strip->buttons().empty())
        return false;
    picture("Alarm swiped", "A swipe to the left on an alarm uncovers its delete button");
    // Success is the list getting shorter, not the tap on the button having gone through.
    const std::size_t before = alarms.alarms().size();
    if (!TouchInjector::tapView(*strip->buttons().front()))
        return false;
    return m_pacer.waitFor([&] { return alarms.alarms().size() < before; }, Finger::kScreenWait);
}

// Fills the list, shows that one more alarm is refused, then deletes one, so a full run leaves the
// list one below its limit.
bool DemoSettingScreens::alarmsToTheLimit(JXEventToRemindViewController& alarms) const
{
    if (!m_pacer.waitFor([&] { return m_finger.top() == &alarms; }, Finger::kScreenWait))
        return false;
    settle(1.6);
    // With one alarm and a limit of 5 the loop runs four times and uses each hour turn once;
    // further rounds would start the turns over. The counter caps the rounds at the limit,
    // whatever the list reports.
    for (int added = 0; static_cast<long>(alarms.alarms().size()) < alarms.limit() && added < alarms.limit(); ++added) {
        const std::size_t before = alarms.alarms().size();
        if (!TouchInjector::tapView(*alarms.addEventToRemindBtn()))
            return false;
        auto* editor = m_finger.waitForTop<JXAddEventToRemindViewController>();
        // Each at its own hour: the editor opens at 08:00.
        const long hours = kAlarmHourTurns[static_cast<std::size_t>(added) % std::size(kAlarmHourTurns)];
        // The editor presents the time sheet, so it is passed as the screen as well. The null test
        // has to come first, because the later operands use the editor.
        if (!editor || !turnRowWheel(*editor, *editor->tableView(), JXAddEventToRemindViewController::kTimeRow, hours, "", "")
            || !TouchInjector::tapView(*editor->sureBtn()))
            return false;
        // Both are needed before the next round: the list must be on top to take the tap on its
        // add button, and it must have grown to show that this alarm was kept.
        if (!m_pacer.waitFor([&] { return m_finger.top() == &alarms && alarms.alarms().size() > before; }, Finger::kScreenWait))
            return false;
        settle(0.6);
    }
    settle(1.6);
    // At the limit the same button is expected to bring up the hint that at most five alarms are
    // supported. The text itself contains the 5, so another limit would need another text here.
    if (!TouchInjector::tapView(*alarms.addEventToRemindBtn()))
        return false;
    if (!m_pacer.waitFor([&] { return showsHint(*alarms.view(), "最多支持5个闹钟"); }, 3))
        return false;
    picture("Alarm limit", "Five alarms: the add button says no more fit", DemoScreenBook::Road::Failures);
    settle(1.6);
    return swipeToDelete(alarms);
}
