/*
 * Runs the device search against simulated bands on a virtual clock and checks when devices are
 * handed over, in what order, and how the search ends or fails to start. openSearch() notes the
 * start time and pushes the screen, runUntilElapsed() moves to a moment counted from that start,
 * and HandOvers stamps what the delegate receives with the same clock. Bands are added before or
 * during the search to place their reports in time. The remaining tests cover the growing rings
 * and the look of the screen in two languages on four phone sizes.
 */
#include "AddDeviceFixture.h"

#include "DeviceBind/QVCircleWaveAnimationView.h"
#include "DeviceBind/QVWBluetoothSearchingDeviceView.h"
#include "DeviceScreens/LayoutChecks.h"
#include "JXBluetooth/JXDevice.h"
#include "NSBundle+QVBluetoothUI.h"
#include "QVBluetoothUIKitFoundation/UIImage/NSBundle+QVBluetoothUIImage.h"
#include "QVBluetoothUIUIConfig.h"
#include "uikit/CALayer.h"
#include "uikit/UIImageView.h"
#include "uikit/UILabel.h"

#include <optional>

namespace {

// The time is the clock's own reading, not seconds since the search began, so tests subtract the
// start time before comparing.
struct HandOver {
    double at { 0 };
    std::vector<std::string> macs;
};

// Keeps a reference to the clock, which must be the one that drives the search and must outlive
// this object. Otherwise the stamps would mean nothing.
class HandOvers : public JXSearchDeviceDelegate {
public:
    explicit HandOvers(VirtualClock& clock) : m_clock(clock) { }
    void searchDevice(const std::vector<std::shared_ptr<QVDevice>>& devices) override
    {
        HandOver handOver { m_clock.now(), {} };
        // Addresses are put in upper case here, so tests can add a band in lower case and compare
        // without caring how the device reports it.
        for (const auto& device : devices)
            handOver.macs.push_back(uppercaseString(device->mac()));
        received.push_back(handOver);
    }
    std::vector<HandOver> received;

private:
    VirtualClock& m_clock;
};

class DeviceSearch : public AddDeviceTest {
protected:
    // The search screen on top of the navigation stack; the search starts as it appears.
    std::shared_ptr<JXSearchDeviceViewController> openSearch()
    {
        auto search = std::make_shared<JXSearchDeviceViewController>();
        search->setDelegate(handOvers);
        // An empty controller lies beneath the search, so that a test can pop the search and make
        // it disappear.
        navigation->setViewControllers({ UIViewController::make() }, false);
        // Taken just before the push, because the search begins as the screen appears. Taken
        // later, each expected time would be off by the difference.
        started = clock.now();
        navigation->pushViewController(search, false);
        window->layoutIfNeeded();
        return search;
    }

    // Seconds since the search started.
    double elapsed() const { return clock.now() - started; }
    // Turns a moment into a duration: after runUntilElapsed(1.5), a call with 5.5 runs 4 more
    // seconds. The moments in a test must therefore rise.
    void runUntilElapsed(double seconds) { run(seconds - elapsed()); }

    std::shared_ptr<HandOvers> handOvers = std::make_shared<HandOvers>(clock);
    double started { 0 };
};

TEST_F(DeviceSearch, HandsOverFiveSecondsAfterTheFirstDeviceStrongestFirst)
{
    auto search = openSearch();
    EXPECT_TRUE(search->isSearching());
    EXPECT_TRUE(search->searchDeviceTimeoutTimer());
    EXPECT_EQ(simulatorLog.count("search started"), 1);

    // Reported 0.5 s after they come into range: the weaker at 2 s, the stronger at 6 s.
    runUntilElapsed(1.5);
    addWristband("c4:00:00:00:10:01", -75);
    runUntilElapsed(5.5);
    addWristband("c4:00:00:00:10:02", -42);
    // Just short of the hand-over at 7 s: both bands are already gathered, but the delegate has
    // heard nothing yet.
    runUntilElapsed(6.9);
    EXPECT_TRUE(handOvers->received.empty());
    ASSERT_TRUE(search->rawDeviceInfoDict());
    EXPECT_EQ(search->rawDeviceInfoDict()->size(), 2u);

    runUntilElapsed(7.2);
    ASSERT_EQ(handOvers->received.size(), 1u);
    // The first report at 2 s plus five seconds gives 7 s. If the second band, reported at 6 s,
    // restarted the window, the hand-over would come at 11 s.
    EXPECT_NEAR(handOvers->received[0].at - started, 7.0, 0.06);
    // The band at -42 is the stronger and comes first, although it was found second. Order of
    // discovery plays no part.
    EXPECT_EQ(handOvers->received[0].macs, (std::vector<std::string> { "C4:00:00:00:10:02", "C4:00:00:00:10:01" }));
    EXPECT_FALSE(search->isSearching());
    EXPECT_FALSE(search->searchDeviceTimeoutTimer());
    EXPECT_FALSE(search->gatherDeviceTimer());
    EXPECT_EQ(simulatorLog.count("search stopped"), 1);

    // A device that comes later is not reported to a search that has ended.
    addWristband("c4:00:00:00:10:03", -30);
    // Long enough for the report after 0.5 s and a full five-second window, so a second hand-over
    // would have happened by now.
    run(8);
    EXPECT_EQ(handOvers->received.size(), 1u);
}

TEST_F(DeviceSearch, ADeviceFoundLateIsHandedOverAtTheSearchLimit)
{
    auto search = openSearch();
    // The band is reported at 28 s, so its window would run to 33 s. The limit at 30 s comes first
    // and hands over what has been gathered so far.
    runUntilElapsed(27.5);
    addWristband("c4:00:00:00:11:01", -60);
    runUntilElapsed(29.9);
    EXPECT_TRUE(handOvers->received.empty());
    ASSERT_TRUE(search->gatherDeviceTimer()) << "found at 28 s";
    runUntilElapsed(30.2);
    ASSERT_EQ(handOvers->received.size(), 1u);
    EXPECT_NEAR(handOvers->received[0].at - started, 30.0, 0.06);
    EXPECT_EQ(handOvers->received[0].macs, std::vector<std::string> { "C4:00:00:00:11:01" });
    // Goes past 33 s, when the gathering timer would have fired had it survived the end of the
    // search and handed the same band over twice.
    runUntilElapsed(34);
    EXPECT_EQ(handOvers->received.size(), 1u) << "the gathering window ended with the search";
}

TEST_F(DeviceSearch, NothingFoundEndsQuietlyAtThirtySeconds)
{
    auto search = openSearch();
    runUntilElapsed(30.2);
    // The delegate is not called at all, not even with an empty list, so an owner cannot wait for
    // a call to learn that nothing was found.
    EXPECT_TRUE(handOvers->received.empty());
    EXPECT_FALSE(search->isSearching());
    EXPECT_FALSE(search->rawDeviceInfoDict());
    EXPECT_EQ(simulatorLog.count("search stopped"), 1);
    const auto& searching = *search->searchingView();
    // The texts on the screen stay those of a running search, even though isSearching() is now
    // false.
    EXPECT_TRUE(showsText(searching, *qv_localizedStringForKey("device_searching")));
    EXPECT_TRUE(showsText(searching, *qv_localizedStringForKey("device_please_move_your_mobile")));
}

TEST_F(DeviceSearch, LeavingDuringTheGatheringHandsNothingOverAndStopsTheScan)
{
    addWristband("c4:00:00:00:12:01", -60);
    auto search = openSearch();
    runUntilElapsed(2);
    ASSERT_TRUE(search->gatherDeviceTimer());
    navigation->popViewControllerAnimated(false);
    run(0.1);
    EXPECT_FALSE(search->isSearching());
    EXPECT_FALSE(search->rawDeviceInfoDict());
    EXPECT_FALSE(search->gatherDeviceTimer());
    EXPECT_FALSE(search->searchDeviceTimeoutTimer());
    EXPECT_EQ(simulatorLog.count("search stopped"), 1);
    EXPECT_TRUE(search->searchingView()->circleAnimationView()->stopedWaveImageView().empty());
    // Outlasts both the five-second window and the thirty-second limit, so a timer left behind by
    // the closed screen would show itself as a hand-over.
    run(35);
    EXPECT_TRUE(handOvers->received.empty());

    // Shown again, it searches from nothing.
    started = clock.now();
    // The same controller is pushed again rather than a new one, so nothing of the first run may
    // remain. The band is already in range, so its report comes at 0.5 s and the hand-over at 5.5
    // s.
    navigation->pushViewController(search, false);
    EXPECT_TRUE(search->isSearching());
    EXPECT_FALSE(search->rawDeviceInfoDict());
    runUntilElapsed(5.7);
    ASSERT_EQ(handOvers->received.size(), 1u);
    EXPECT_NEAR(handOvers->received[0].at - started, 5.5, 0.06);
}

TEST_F(DeviceSearch, WithBluetoothOffNothingStarts)
{
    JXSimulator::setPoweredOn(false);
    // Waits until the hub itself sees Bluetooth as off. Opening the search before that could still
    // find it enabled and start a scan.
    ASSERT_TRUE(settle([&] { return !hub->isBluetoothEnabled(); }));
    addWristband("c4:00:00:00:13:01", -60);
    auto search = openSearch();
    // With Bluetooth on, this band would be handed over after 5.5 s, so 8 s of silence is a real
    // result.
    run(8);
    EXPECT_FALSE(search->isSearching());
    EXPECT_FALSE(search->searchDeviceTimeoutTimer());
    EXPECT_TRUE(search->searchingView()->circleAnimationView()->stopedWaveImageView().empty());
    EXPECT_EQ(simulatorLog.count("search started"), 0);
    EXPECT_TRUE(handOvers->received.empty());
}

TEST_F(DeviceSearch, EachDeviceIsListedOnceWithItsLatestReport)
{
    auto config = addWristband("c4:00:00:00:14:01", -60);
    auto device = find(config.mac);
    ASSERT_TRUE(device);
    // A second object for the same band: same address, different pointer. That lets the check
    // below tell which of the two reports was kept.
    auto later = QVDevice::initWithBlueDevice(device->blueDevice());
    auto search = std::make_shared<JXSearchDeviceViewController>();
    search->gatherSearchedRawDeviceInfo(device);
    // A null device must be ignored: it adds no entry and leaves the first one in place.
    search->gatherSearchedRawDeviceInfo(nullptr);
    search->gatherSearchedRawDeviceInfo(later);
    ASSERT_TRUE(search->rawDeviceInfoDict());
    ASSERT_EQ(search->rawDeviceInfoDict()->size(), 1u);
    EXPECT_EQ(search->rawDeviceInfoDict()->begin()->second, later);

    // Equal signals are both handed over.
    auto other = addWristband("c4:00:00:00:14:02", -60);
    // Both bands are at -60. Sorting by signal must keep the two, which it would not do if the
    // strength served as a key.
    search->gatherSearchedRawDeviceInfo(find(other.mac));
    EXPECT_EQ(JXSearchDeviceViewController::sortedRawDeviceInfoArrayFromDict(*search->rawDeviceInfoDict()).size(), 2u);
}

TEST_F(DeviceSearch, RingsGrowFromThePhoneAndClearAtTheSeventhTick)
{
    auto search = openSearch();
    const auto& view = *search->searchingView();
    // A reference to the view's own list, so the later checks see rings come and go without
    // fetching it again.
    const auto& rings = view.circleAnimationView()->stopedWaveImageView();
    ASSERT_EQ(rings.size(), 1u);
    CGPoint icon = view.iconImageButton()->center();
    EXPECT_EQ(rings[0]->frame().size, CGSizeMake(50, 50));
    EXPECT_EQ(rings[0]->center(), icon);
    EXPECT_EQ(rings[0]->image(), qv_bluetoothUIImage("DB_Wave_Circle"));
    EXPECT_TRUE(rings[0]->layer()->animationForKey(QVCircleWaveAnimationView::kWaveAnimationKey));
    // The icon sits 68 above the bottom, under the title and hint.
    EXPECT_DOUBLE_EQ(CGRectGetMaxY(view.iconImageButton()->frame()), view.bounds().size.height - 68);
    EXPECT_DOUBLE_EQ(view.titleLabel()->frame().origin.y, 114);
    EXPECT_DOUBLE_EQ(view.hintContentLabel()->frame().origin.y, CGRectGetMaxY(view.titleLabel()->frame()) + 7);

    // Ticks fall at 0.7, 1.4 and 2.1 s, so three rings have joined the first.
    run(2.2);
    ASSERT_EQ(rings.size(), 4u) << "one at once and one every 0.7 s";
    // The presentation layer holds the values of the animation as it runs. The layer itself would
    // not show the growth or the fading.
    auto presentation = rings[0]->layer()->presentationLayer();
    ASSERT_TRUE(presentation);
    EXPECT_GT(presentation->transform().m11, 1.5) << "the first ring has grown";
    EXPECT_LT(presentation->opacity(), 0.7) << "and faded";
    render("add-device-search-rings");

    // Brings the total to 4.95 s, just past the seventh tick at 7 * 0.7 = 4.9 s.
    run(2.75);
    EXPECT_TRUE(rings.empty()) << "the seventh tick clears every ring";
    EXPECT_EQ(QVCircleWaveAnimationView::tickCount(), 0);
    EXPECT_FALSE(view.circleAnimationView()->isAnimating());
    EXPECT_TRUE(view.circleAnimationView()->subviews().empty());
}

// A band the user has bound already may have lost its pairing: it is offered with the rest,
// whatever case the framework announces its address in, and each device once.
TEST_F(DeviceSearch, EveryReportedDeviceIsOfferedBoundOrNot)
{
    boundDevice("C4:00:00:00:15:01", "4", "QV657-B");
    JXVirtualDeviceConfig bound;
    bound.deviceType = 1;
    bound.mac = "c4:00:00:00:15:01";
    bound.modelName = "QV657-B";
    bound.rssi = -30;
    ASSERT_TRUE(JXSimulator::addDevice(bound));
    addWristband("c4:00:00:00:15:02", -70);

    auto search = openSearch();
    JXVirtualDeviceConfig again = bound;
    again.mac = "C4:00:00:00:15:01";
    // Reports the bound band once more, with its address in upper case. It must fall into the same
    // entry as the lower-case report, or the hand-over would list three devices.
    search->gatherSearchedRawDeviceInfo(hub->getLSDeviceWithBlueDevice(JXDevice::make(again)));
    runUntilElapsed(8);
    ASSERT_EQ(handOvers->received.size(), 1u);
    EXPECT_EQ(handOvers->received[0].macs, (std::vector<std::string> { "C4:00:00:00:15:01", "C4:00:00:00:15:02" }))
        << "the bound band, stronger, first";
}

// The search as the add-device screen shows it, below its bar, in a language and on every phone.
class SearchScreenLooks : public AddDeviceTest, public testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        // Before anything looks a text up.
        QVBluetoothUIUIConfig::defaultConfig().setLanguageCode(std::string(GetParam()));
        AddDeviceTest::SetUp();
    }
};

TEST_P(SearchScreenLooks, TitleIsWholeAndRingsGrowFromThePhone)
{
    // The parameter is a plain character pointer, so it is made a string for the comparison.
    // Comparing pointers would not compare the text.
    const std::string title = GetParam() == std::string("en") ? "Searching for devices…" : "正在搜索设备…";
    for (CGSize phone : { CGSizeMake(320, 568), CGSizeMake(375, 667), CGSizeMake(375, 812), CGSizeMake(414, 896) }) {
        SCOPED_TRACE(sizeName(phone));
        useScreen(phone);
        // Gives the container something to lie on, so that it can be popped at the end of the
        // round.
        push(UIViewController::make());
        auto container = std::make_shared<JXSearchBindContainerViewController>();
        navigation->pushViewController(container, false);
        run(0.3);
        auto search = container->searchVC();
        ASSERT_TRUE(search->isSearching());
        const auto& view = *search->searchingView();
        EXPECT_EQ(view.titleLabel()->text(), title);

        const auto found = LayoutChecks::faults({ { "title", view.titleLabel().get() }, { "hint", view.hintContentLabel().get() },
                                                    { "phone", view.iconImageButton().get() } },
            view);
        EXPECT_TRUE(found.empty()) << testing::PrintToString(found);
        const CGRect titleFrame = view.titleLabel()->frame();
        EXPECT_DOUBLE_EQ(titleFrame.origin.x, 15);
        EXPECT_DOUBLE_EQ(titleFrame.size.width, phone.width - 30);

        // The phone icon stands 68 above the screen's bottom, below the bar counted once.
        const auto& icon = *view.iconImageButton();
        EXPECT_NEAR(CGRectGetMaxY(icon.convertRectToView(icon.bounds(), nullptr)), phone.height - 68, 0.01);
        EXPECT_DOUBLE_EQ(CGRectGetMaxY(view.convertRectToView(view.bounds(), nullptr)), phone.height);

        // Every ring, on the window, is centred on the phone icon.
        const CGPoint iconCentre = icon.superview()->convertPointToView(icon.center(), nullptr);
        const auto& rings = view.circleAnimationView()->stopedWaveImageView();
        // Stops here if there are no rings, since the loop below would otherwise pass without
        // checking anything.
        ASSERT_FALSE(rings.empty());
        for (const auto& ring : rings) {
            const CGPoint centre = ring->superview()->convertPointToView(ring->center(), nullptr);
            EXPECT_NEAR(centre.x, iconCentre.x, 0.01);
            EXPECT_NEAR(centre.y, iconCentre.y, 0.01);
        }
        // Lets further rings join, so the picture shows several of them at different sizes.
        run(1.5);
        render(std::string("add-device-search-") + GetParam() + "-" + sizeName(phone));
        // Popping ends this search before the screen changes size, so its timers and rings do not
        // run on into the next round.
        navigation->popViewControllerAnimated(false);
        run(0.3);
    }
}

// Test names may not contain a hyphen, so "zh-Hans" is turned into "zhHans".
INSTANTIATE_TEST_SUITE_P(Languages, SearchScreenLooks, testing::Values("zh-Hans", "en"),
    [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param) == "en" ? std::string("en") : std::string("zhHans"); });

} // namespace
