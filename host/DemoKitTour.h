#pragma once

#include "DemoOutcome.h"
#include "DemoRoad.h"

#include <memory>
#include <string>

class UIViewController;

// The UI kit's parts that the framework's own screens do not show on the demo's roads, as a
// host's own screens use them: the progress HUDs, alerts with a title and with several
// buttons, the pop-up, a value picker and a wheel picker, the segmented slider, and a history
// table with its placeholder, pull to refresh with its dots, the load-more footer and swipe
// buttons, and cards in the waterfall layout. Driven by touches where a user would touch. Main thread only.
class DemoKitTour : public DemoRoad {
public:
    DemoKitTour(DemoPacer& pacer, UIWindow& window, UINavigationController& navigation, Picture picture);

    // Ends back on the screen it started from.
    DemoOutcome run();
    // Taps the alert's button of that index once it shows; false when none shows or it stays.
    static bool answerAlert(DemoPacer& pacer, long index);

private:
    // A plain host screen pushed on top; null when the push did not end.
    std::shared_ptr<UIViewController> pushHostScreen(const std::string& title);
    bool pop();
    bool progressHUDs();
    bool alerts();
    bool popUpAndPickers();
    bool segmentedSlider();
    bool historyTable();
    bool waterfall();
    // Pictures on the kit's own road.
    void kitPicture(const std::string& name, const std::string& step) const;
};
