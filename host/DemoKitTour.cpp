/*
 * Shows the kit's widgets on screens that the tour pushes itself, and takes a picture of each
 * state. run() goes through a table of parts; a part pushes its screen, brings up its widgets,
 * drives some of them with injected touches, and pops the screen again. A part returns true only
 * if its pop worked too, so the next one starts from the same navigation stack. The first part to
 * return false ends the tour. Waits on a condition decide success, while the fixed settling times
 * let animations finish before a picture or the next touch.
 */
#include "DemoKitTour.h"

#include "DemoPacer.h"
#include "DemoRecordsScreen.h"
#include "DemoTexts.h"
#include "DemoWaterfallScreen.h"

#include "QVBluetoothUIKit/BaseView/QVSegmentedSlider.h"
#include "QVBluetoothUIKit/BaseView/QVWPopupView.h"
#include "QVBluetoothUIKit/FYRLoadMoreControl/FYRLoadMoreControl.h"
#include "QVBluetoothUIKit/FirstPageRefreshControl/QVWRefreshControl.h"
#include "QVBluetoothUIKit/FirstPageRefreshControl/QVWRefreshingStateView.h"
#include "QVBluetoothUIKit/HUD/QVWProgressHUD.h"
#include "QVBluetoothUIKit/HUD/UIView+QVWProgressHUD.h"
#include "QVBluetoothUIKit/QVWSwipeTableCell/QVWSwipeTableCell.h"
#include "QVBluetoothUIKit/TKAlert/TKAlertManager.h"
#include "QVBluetoothUIKit/TKAlert/TKAlertViewController.h"
#include "QVBluetoothUIKit/ValuePickers/QVW24TimePicker.h"
#include "QVBluetoothUIKit/ValuePickers/QVWHeightValuePicker.h"
#include "graphics/UIColor.h"
#include "uikit/TouchInjector.h"
#include "uikit/UIButton.h"
#include "uikit/UILabel.h"
#include "uikit/UINavigationController.h"
#include "uikit/UITableView.h"
#include "uikit/UIWindow.h"

namespace {

constexpr double kScreenWait = Finger::kScreenWait;
// The user's height in centimetres, as the profile holds it.
constexpr long kUserHeight = 172;

// Splits a 0xRRGGBB number into opaque colour parts from 0 to 1. For 0xFFC107 red is 255 / 255 =
// 1, green 193 / 255 = about 0.76 and blue 7 / 255 = about 0.03. Bits above the lowest 24 are
// masked off.
std::shared_ptr<UIColor> hex(unsigned rgb)
{
    return UIColor::colorWithRed(((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0, 1);
}

}

DemoKitTour::DemoKitTour(DemoPacer& pacer, UIWindow& window, UINavigationController& navigation, Picture picture)
    : DemoRoad(pacer, window, navigation, std::move(picture))
{
}

// The tour's pictures go through here so that they are all filed under the Kit road.
void DemoKitTour::kitPicture(const std::string& name, const std::string& step) const
{
    picture(name, step, DemoScreenBook::Road::Kit);
}

// Returns the screen once it is on top, or null when it does not get there in time. Callers add
// their widgets to its view afterwards.
std::shared_ptr<UIViewController> DemoKitTour::pushHostScreen(const std::string& title)
{
    auto screen = UIViewController::make();
    screen->setTitle(title);
    // A bare view controller's view brings no background of its own, so the white keeps the screen
    // behind from showing through.
    screen->view()->setBackgroundColor(UIColor::whiteColor());
    m_navigation.pushViewController(screen, true);
    if (!m_pacer.waitFor([&] { return m_navigation.topViewController() == screen.get(); }, kScreenWait))
        return nullptr;
    // The new screen can be the top one while its push still animates, hence the extra pause.
    settle(0.6);
    return screen;
}

bool DemoKitTour::pop()
{
    // Kept only to compare addresses; the screen may be gone after the pop, so it must not be used
    // through this pointer. With nothing to pop the top stays the same, the wait runs out and the
    // result is false.
    auto* before = m_navigation.topViewController();
    m_navigation.popViewControllerAnimated(true);
    const bool popped = m_pacer.waitFor([&] { return m_navigation.topViewController() != before; }, kScreenWait);
    settle(0.6);
    return popped;
}

// Taps a button of the visible alert as a finger would and waits until that alert has gone. False
// when no alert comes to rest, the index has no button, the tap fails or the alert stays.
bool DemoKitTour::answerAlert(DemoPacer& pacer, long index)
{
    std::shared_ptr<TKAlertViewController> alert;
    // The condition also stores the alert it finds, and a tap waits until the alert's animation is
    // over.
    if (!pacer.waitFor([&] { return (alert = TKAlertManager::visibleAlert()) && !alert->isAnimating(); }, kScreenWait))
        return false;
    auto button = alert->buttonForIndex(index);
    if (!button || !TouchInjector::tapView(*button))
        return false;
    // Another alert in its place counts as gone too. Holding the old one keeps its address from
    // being reused, so the comparison stays sound.
    return pacer.waitFor([&] { return TKAlertManager::visibleAlert() != alert; }, kScreenWait);
}

bool DemoKitTour::progressHUDs()
{
    auto screen = pushHostScreen(demoText("Sync"));
    if (!screen)
        return false;
    auto& root = *screen->view();
    const CGRect bounds = root.bounds();
    const CGFloat top = root.safeAreaInsets().top;
    // The space below the safe area's top is split into three equal bands, one for each HUD. With
    // a height of 812 and a top of 44, a band is 256 high and they start at 44, 300 and 556.
    const CGFloat third = (bounds.height() - top) / 3;
    std::vector<std::shared_ptr<UIView>> areas;
    for (int index = 0; index < 3; ++index) {
        areas.push_back(UIView::make(CGRectMake(0, top + index * third, bounds.width(), third)));
        root.addSubview(areas.back());
    }
    showActivityIndicatorViewWithTitle(*areas[0], demoText("Syncing"));
    auto round = QVWProgressHUD::showHUDAddedTo(*areas[1], true);
    round->setMode(QVWProgressHUDIndicatorMode::AnnularDeterminate);
    // The label and the progress are set separately, so the number in the text and the fraction
    // below must be changed together: 60 and 0.6 here, 30 and 0.3 for the bar.
    round->label()->setText(demoText("Uploading {percent}%", { { "percent", "60" } }));
    round->setProgress(0.6f);
    auto bar = QVWProgressHUD::showHUDAddedTo(*areas[2], true);
    bar->setMode(QVWProgressHUDIndicatorMode::DeterminateHorizontalBar);
    bar->label()->setText(demoText("Downloading {percent}%", { { "percent", "30" } }));
    bar->setProgress(0.3f);
    settle(0.6);
    kitPicture("Progress HUDs", "The host's sync screen: the spinner, the round progress and the bar progress of the kit's HUD");
    return pop();
}

bool DemoKitTour::alerts()
{
    auto screen = pushHostScreen(demoText("Records"));
    if (!screen)
        return false;
    // The alert is not kept in a variable; the steps below reach it through
    // TKAlertManager::visibleAlert().
    TKAlertViewController::initWithTitle(demoText("Sync finished"), demoText("All records of the week are on the server."), {}, std::nullopt, { demoText("OK") })
        ->show();
    if (!m_pacer.waitFor([] { return TKAlertManager::visibleAlert() && !TKAlertManager::visibleAlert()->isAnimating(); }, kScreenWait))
        return false;
    settle(0.3);
    kitPicture("Alert with a title", "The host's alert: a title, a message and one button");
    // The first alert has to be gone before the second is shown, or the next wait could find the
    // old one.
    if (!answerAlert(m_pacer, 0))
        return false;
    TKAlertViewController::initWithTitle(demoText("Share the record"), demoText("Where should today's record go?"), {}, demoText("Cancel"),
        { demoText("Messages"), demoText("Mail"), demoText("Save as picture") })
        ->show();
    if (!m_pacer.waitFor([] { return TKAlertManager::visibleAlert() && !TKAlertManager::visibleAlert()->isAnimating(); }, kScreenWait))
        return false;
    settle(0.3);
    kitPicture("Alert with several buttons", "The host's alert with a cancel button and three choices");
    // The pop is tried only after the alert was answered and has gone.
    return answerAlert(m_pacer, 0) && pop();
}

// Nothing is read back from the pop-up or the pickers; the result depends on the push and the pop
// alone. Each widget is hidden and given time to leave before the next appears, so no two share a
// picture.
bool DemoKitTour::popUpAndPickers()
{
    auto screen = pushHostScreen(demoText("Profile"));
    if (!screen)
        return false;
    auto popUp = QVWPopupView::initWithFrame(m_window.bounds());
    popUp->backgroundView()->setBackgroundColor(UIColor::colorWithRed(0, 0, 0, 0.4));
    const CGRect bounds = m_window.bounds();
    // Centred in the window: 30 points free on either side, and half its height of 180 above the
    // middle. In a window of 375 by 812 it starts at 30, 316 and is 315 wide.
    auto card = UIView::make(CGRectMake(30, bounds.height() / 2 - 90, bounds.width() - 60, 180));
    card->setBackgroundColor(UIColor::whiteColor());
    card->layer()->setCornerRadius(12);
    auto text = UILabel::make(CGRectMake(16, 16, card->bounds().width() - 32, 148));
    // Zero lines means no limit, so the text wraps within the card.
    text->setNumberOfLines(0);
    text->setTextAlignment(NSTextAlignment::Center);
    text->setText(demoText("Welcome! Your profile helps the wristband count calories."));
    card->addSubview(text);
    popUp->contentView()->addSubview(card);
    popUp->showInView(*screen->view(), true);
    settle(0.5);
    kitPicture("Pop-up", "The host's welcome card in the kit's pop-up");
    popUp->hiddenWithAnimation(true);
    settle(0.5);

    auto height = QVWHeightValuePicker::make();
    height->setUpWithTitle(demoText("Height"), kUserHeight);
    height->showInView(screen->view(), true);
    settle(0.6);
    kitPicture("Value picker", "The height on the kit's value picker, its rows on a card layout");
    height->hideAnimated(true);
    settle(0.6);
    auto time = QVW24TimePicker::make();
    time->showInView(screen->view(), true);
    settle(0.6);
    kitPicture("Wheel picker", "A time of day on the kit's wheel picker");
    time->hideAnimated(true);
    settle(0.6);
    return pop();
}

bool DemoKitTour::segmentedSlider()
{
    auto screen = pushHostScreen(demoText("Heart-rate zones"));
    if (!screen)
        return false;
    const CGRect bounds = screen->view()->bounds();
    auto slider = QVSegmentedSlider::make(CGRectMake(20, screen->view()->safeAreaInsets().top + 80, bounds.width() - 40, 120));
    // Five points bound four segments, so there are five titles but four names and four colours.
    // The names run from left to right: 40 to 100 is rest, 100 to 130 fat burn, and so on.
    slider->setControlPoints({ 40, 100, 130, 160, 200 });
    slider->setControlPointTitles({ "40", "100", "130", "160", "200" });
    slider->setSegmentNames({ demoText("Rest"), demoText("Fat burn"), demoText("Cardio"), demoText("Peak") });
    slider->setSegmentColors({ hex(0x8BC34A), hex(0xFFC107), hex(0xFF9800), hex(0xF44336) });
    // 110 lies in the second segment and is the mark that the drag's result is measured against
    // below.
    slider->setSelectedValue(110);
    screen->view()->addSubview(slider);
    settle(0.3);
    // The finger drags the thumb to the right.
    const CGPoint thumb = TouchInjector::screenPointOfView(*slider->sliderView());
    // The path begins at the thumb's place on the screen and ends 60 points to its right, so the
    // slider must already be laid out when that place is read.
    TouchInjector::panAlongPath({ thumb, { thumb.x + 10, thumb.y }, { thumb.x + 60, thumb.y } }, 0.4);
    settle(0.6);
    kitPicture("Segmented slider", "The kit's segmented slider: a drag moves the thumb into another zone");
    const bool moved = slider->selectedValue() > 110;
    // The pop comes first, so the screen is left even when the thumb did not move.
    return pop() && moved;
}

// Takes one table through its whole life: loading, empty, filled, pulled to refresh, scrolled to
// its end, and a row swiped open. The order matters, as the touches need the rows, and each
// gesture starts from where the one before left the table.
bool DemoKitTour::historyTable()
{
    auto screen = std::make_shared<DemoRecordsScreen>();
    m_navigation.pushViewController(screen, true);
    if (!m_pacer.waitFor([&] { return m_navigation.topViewController() == screen.get(); }, kScreenWait))
        return false;
    settle(0.6);
    screen->showLoading();
    settle(0.4);
    kitPicture("Table loading", "The host's history screen while its records load: the kit's placeholder behind the table");
    screen->showNoRecords();
    settle(0.4);
    kitPicture("Table without records", "Nothing to show yet: the placeholder's no-data face");
    std::vector<std::string> records;
    // Gives 24 rows with differing counts, from 6137 steps on day 1 to 6000 + 137 * 24 = 9288 on
    // day 24.
    for (int day = 1; day <= 24; ++day)
        records.push_back(demoText("Day {day}: {steps} steps", { { "day", std::to_string(day) }, { "steps", std::to_string(6000 + 137 * day) } }));
    screen->showRecords(records);
    settle(0.4);

    // Pulled down from the first row, under the bar, past the threshold and let go: the dots
    // play while the sync runs.
    auto& table = *screen->tableView();
    // Converting to a null view gives window coordinates, which the injected touches below need.
    const CGRect frame = table.convertRectToView(table.bounds(), nullptr);
    const CGPoint start { frame.midX(), frame.minY() + table.adjustedContentInset().top + 40 };
    // A scroll view pulled past its edge follows the finger only in part, so the finger travels
    // four times the threshold to get the table beyond it.
    const CGPoint pulled { start.x, start.y + 4 * QVWRefreshControl::kThreshold };
    // The last point is given twice, so the final leg has no movement before the finger lifts.
    TouchInjector::panAlongPath({ start, { start.x, start.y + 12 }, pulled, pulled }, 0.6);
    const auto& refresh = screen->refreshControl();
    const auto& dots = refresh->refreshingStataView();
    // The state alone is not enough for the picture: the dots must have faded in fully as well.
    if (!m_pacer.waitFor([&] { return refresh->currentState() == QVWRefreshControlState::Refreshing && dots->alpha() >= 1; }, 2))
        return false;
    kitPicture("Pull to refresh", "A pull on the history: the kit's refresh control with its dots while the sync runs");
    // The table must also have stopped moving, or the drags that follow would catch it in
    // mid-scroll.
    if (!m_pacer.waitFor([&] { return refresh->currentState() == QVWRefreshControlState::Idle && !table.isDecelerating(); }, 10))
        return false;

    // Up to the end of the rows: the footer loads, then says all is there.
    const auto& footer = screen->loadMoreControl();
    // Drags upwards until the footer leaves its idle state, at most 12 times. With a frame from 0
    // to 812 the finger goes from 752 to 60, so one drag covers 692 points.
    for (int drags = 0; drags < 12 && footer->currentState() == FYRLoadMoreControlState::Idle; ++drags) {
        TouchInjector::panAlongPath({ { frame.midX(), frame.maxY() - 60 }, { frame.midX(), frame.maxY() - 80 }, { frame.midX(), frame.minY() + 60 } }, 0.4);
        m_pacer.waitFor([&] { return !table.isDecelerating(); }, 3);
    }
    // This also catches the case where 12 drags were not enough: the footer is then still idle and
    // the wait runs out.
    if (!m_pacer.waitFor([&] { return footer->currentState() == FYRLoadMoreControlState::Loaded; }, 5))
        return false;
    settle(0.3);
    kitPicture("Load-more footer", "At the end of the history the kit's footer looked for more, and says everything is loaded");

    // A swipe to the left on a row in view uncovers its buttons.
    auto cells = table.visibleCells();
    // The middle one of the visible cells keeps the swipe away from the table's edges; of nine
    // cells it is index 4. The plain pointer stays valid because cells holds the cell.
    auto* cell = cells.empty() ? nullptr : dynamic_cast<QVWSwipeTableCell*>(cells[cells.size() / 2].get());
    if (!cell)
        return false;
    const CGRect row = cell->convertRectToView(cell->bounds(), nullptr);
    // The finger starts 30 points inside the row's right edge and ends 200 inside it, 170 points
    // to the left in all.
    TouchInjector::panAlongPath({ { row.maxX() - 30, row.midY() }, { row.maxX() - 50, row.midY() }, { row.maxX() - 200, row.midY() } }, 0.4);
    settle(0.6);
    kitPicture("Swipe buttons", "A swipe to the left on a record uncovers the kit's swipe buttons");
    // Read while the row is still on screen; the pop follows whatever the answer.
    const bool opened = cell->swipeState() != QVWSwipeState::None;
    return pop() && opened;
}

bool DemoKitTour::waterfall()
{
    auto screen = std::make_shared<DemoWaterfallScreen>();
    m_navigation.pushViewController(screen, true);
    if (!m_pacer.waitFor([&] { return m_navigation.topViewController() == screen.get(); }, kScreenWait))
        return false;
    settle(0.6);
    // Visible cells are the proof that the layout placed something. They are counted before the
    // pop takes the screen away.
    const bool laidOut = !screen->collectionView()->visibleCells().empty();
    kitPicture("Waterfall layout", "The host's activity wall: cards of the week in the kit's two-column waterfall layout");
    return pop() && laidOut;
}

DemoOutcome DemoKitTour::run()
{
    struct Part {
        const char* name;
        bool (DemoKitTour::*show)();
    };
    // The parts run in this order, and their names go into both the success and the failure text.
    static constexpr Part kParts[] = {
        { "progress HUDs", &DemoKitTour::progressHUDs },
        { "alerts", &DemoKitTour::alerts },
        { "pop-up and pickers", &DemoKitTour::popUpAndPickers },
        { "segmented slider", &DemoKitTour::segmentedSlider },
        { "history table", &DemoKitTour::historyTable },
        { "waterfall layout", &DemoKitTour::waterfall },
    };
    std::string shown;
    for (const auto& part : kParts) {
        // The text names the failed part and those before it. If the alerts fail it ends in
        // "(after progress HUDs)"; if the first part fails there is no such ending.
        if (!(this->*part.show)())
            return { false, std::string("the ") + part.name + " did not show as a user would see them" + (shown.empty() ? "" : " (after " + shown + ")") };
        shown += (shown.empty() ? "" : ", ") + std::string(part.name);
    }
    return { true, shown };
}
