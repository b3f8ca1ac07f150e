#pragma once

#include "DemoRoad.h"

#include <cstddef>
#include <string>

class JXEventToRemindViewController;
class UISwitch;
class UITableView;
class UIView;
class UIViewController;

// A finger on the framework's setting screens of one wristband: one value changed on each,
// as the kind of screen asks (a switch, a row of choices, a wheel on the picker sheet, the
// alarm editor with its weekday pop-up, a watch face), and the hint that ends each send.
class DemoSettingScreens : public DemoRoad {
public:
    DemoSettingScreens(DemoPacer& pacer, UIWindow& window, UINavigationController& navigation, Picture picture, std::string wristbandMac);

    // Changes one value on the setting screen on top, as its kind asks; false when it has
    // nothing to change.
    bool changeOneValue(UIViewController& screen) const;
    // The hint that ends a send ("设置成功" or "设置失败"); empty when none came.
    std::string sendResult(UIViewController& screen) const;
    // Opens the row's wheel sheet, turns its first wheel by that many rows, pictures it when
    // named and confirms.
    bool turnRowWheel(UIViewController& screen, UITableView& table, long row, long rows, const std::string& name, const std::string& step) const;
    // Alarms added until the wristband's limit, the hint the add button gives then, and a swipe
    // on the first alarm's row that uncovers its delete button, which the user taps.
    bool alarmsToTheLimit(JXEventToRemindViewController& alarms) const;
    // The number of settings the wristband has taken so far.
    std::size_t written() const;
    // The topmost switch on screen, as the eye finds it; null when none is in view.
    static UISwitch* firstSwitch(UIView& view);

private:
    // A new alarm: weekdays in the pop-up, then saved.
    bool newAlarm(JXEventToRemindViewController& alarms) const;
    bool dailyGoal(UIViewController& screen, UITableView& table) const;
    // The band's language the user reads, or the next best.
    bool bandLanguage(UIViewController& screen, UITableView& table) const;
    // Taps the row; true once the wristband has taken a new setting.
    bool tapRowThatWrites(UITableView& table, const NSIndexPath& path) const;
    // A list of choices: the first row not chosen yet.
    bool anotherChoice(UIViewController& screen) const;
    // The first alarm's row, swiped to the left, and its delete button tapped.
    bool swipeToDelete(JXEventToRemindViewController& alarms) const;

    std::string m_wristbandMac;
};
