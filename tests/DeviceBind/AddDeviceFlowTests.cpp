/*
 * Drives the add-device flow by taps and typed codes against simulated Bluetooth devices and a
 * server, and checks the screens, the keyboard, the pairing and the server's active flags. Most
 * tests put devices in range, open the flow from the device list, wait with reach() for a binding
 * state, type the code the device shows and wait for the next state. One device in range goes from
 * the search straight to binding; with two the choice comes between. The tests share the fixture's
 * list and container, which openFlow() sets, so it has to run before any helper that reads the
 * binding view. Waits go through run() and settle(), and time limits are checked against the
 * fixture's clock.
 */
#include "AddDeviceFixture.h"

#include "DeviceBind/QVWBSBSelectDeviceView.h"
#include "DeviceBind/_QVWBSBSDVDeviceCell.h"
#include "DeviceInfo/JXBaseDeviceInfoViewController.h"
#include "DeviceInfo/QVWMyDeviceListViewController.h"
#include "NSBundle+QVBluetoothUI.h"
#include "QVBluetoothUIKitFoundation/UIImage/NSBundle+QVBluetoothUIImage.h"
#include "dispatch/NSTimer.h"
#include "QVBluetoothUIKit/BaseView/QVRandomCodeInputView.h"
#include "QVBluetoothUIKit/BaseView/QVWAppearance.h"
#include "QVBluetoothUIKit/BaseView/QVWButton.h"
#include "QVBluetoothUIKit/HUD/QVWHUDBackgroundView.h"
#include "QVBluetoothUIKit/HUD/QVWProgressHUD.h"
#include "graphics/UIColor.h"
#include "uikit/UIActivityIndicatorView.h"
#include "uikit/UIImageView.h"
#include "uikit/UIKeyboard.h"
#include "uikit/UITableView.h"

#include <cstdio>

namespace {

// Helpers that reach into the container's child screens. Those with ASSERT macros return void, as
// GoogleTest demands of a function that uses them; reach() returns a bool instead, so that each
// test asserts on it and stops there itself.
class AddDeviceFlow : public AddDeviceTest {
protected:
    // The device list first, then its add button, as a user gets there.
    void openFlow()
    {
        // Both members are replaced on each call, so a test that opens the flow several times then
        // works on the newest screens.
        list = std::make_shared<QVWMyDeviceListViewController>();
        push(list);
        ASSERT_TRUE(TouchInjector::tapView(*list->addNewDeviceButton()));
        run(0.6);
        // The cast gives null when the top screen is of another class, which the assertion below
        // reports.
        container = std::dynamic_pointer_cast<JXSearchBindContainerViewController>(navigation->viewControllers().back());
        ASSERT_TRUE(container) << "the add button opens the add-device screen by its class name";
    }

    // These look the views up anew at each call. A refused code makes the binding view swap its
    // code entry, so a reference kept from before would not be the entry on screen.
    QVWBindingDeviceView& bindingView() { return *container->bindingVC()->bindingDeviceView(); }
    QVWEnterRandomCodeView& codeEntry() { return *bindingView().enterRandomCodeView(); }
    unsigned bindingState() { return bindingView().currentState(); }

    // Lets the simulated world and the server answer until the binding view shows the state.
    bool reach(unsigned state, double seconds = 15)
    {
        // The state alone is not enough: after a failed attempt the search is in front again while
        // the binding screen still exists, and a state left on it must not count.
        return settle([&] { return container->currentVC() == container->bindingVC() && bindingState() == state; }, seconds);
    }

    // Types into whatever has the keyboard focus. There is no button to press: a full code of six
    // digits is submitted by the entry itself, a shorter one just stays there.
    void typeCode(const std::string& code)
    {
        ASSERT_TRUE(TouchInjector::typeText(code));
        run(0.1);
    }

    // Empty when the device has no pairing waiting for a code, so it is read after the binding
    // view has reached the waiting state.
    std::string shownCode(const std::string& mac) { return JXSimulator::randomCode(mac).value_or(""); }

    // Changes just the first digit, so the result has the right length and is sure to differ:
    // "123456" becomes "223456" and "523456" becomes "123456". The code must not be empty.
    static std::string wrongCode(const std::string& right)
    {
        std::string wrong = right;
        wrong[0] = right[0] == '1' ? '2' : '1';
        return wrong;
    }

    // One text per box, with "" for a box not filled in; an emptied entry therefore equals six
    // empty strings.
    std::vector<std::string> digits()
    {
        std::vector<std::string> texts;
        for (const auto& cell : codeEntry().inputView()->inputCells())
            texts.push_back(cell->digitText());
        return texts;
    }

    // The window with a grey block where the on-screen keyboard is, for the picture.
    void renderWithKeyboard(const std::string& name)
    {
        // The block is added last so that it lies over the window's other views, and is taken out
        // after the picture so that later taps and pictures do not meet it.
        auto keys = UIView::make(UIKeyboard::shared().frame());
        keys->setBackgroundColor(UIColor::colorWithWhite(0.8, 1));
        window->addSubview(keys);
        render(name);
        keys->removeFromSuperview();
    }

    // Binds a wristband through the flow up to the succeeded state.
    void bindThroughTheFlow(const JXVirtualDeviceConfig& config)
    {
        // Works for a wristband that is alone in range; with a second one the flow would stop at
        // the choice and the first wait would run out.
        openFlow();
        ASSERT_TRUE(reach(QVWBindingDeviceViewStateWaitingInputRandomCode));
        typeCode(shownCode(config.mac));
        ASSERT_TRUE(reach(QVWBindingDeviceViewStateBindSucceed));
    }

    // Strong references: while container is set, the flow outlives its removal from the navigation
    // stack. A test on its lifetime has to reset it first.
    std::shared_ptr<QVWMyDeviceListViewController> list;
    std::shared_ptr<JXSearchBindContainerViewController> container;
};

TEST_F(AddDeviceFlow, OneDeviceFoundBindsAtOnceAndEndsOnItsDetailScreen)
{
    // The signal strength has no part here, as there is no other device to compare it with.
    auto config = addWristband("c4:00:00:00:20:01", -60);
    openFlow();
    EXPECT_EQ(container->currentVC(), container->searchVC());
    // The last subview is drawn on top, so this checks what the user sees, where currentVC() tells
    // only what the container believes.
    EXPECT_EQ(container->view()->subviews().back(), container->searchVC()->view());
    EXPECT_EQ(container->edgesForExtendedLayout(), UIRectEdgeNone);
    // Without extended edges the container starts below the bars, which leaves 667 - 64 = 603
    // points of the screen's height to its children.
    EXPECT_EQ(container->chooseBindVC()->view()->frame(), CGRectMake(0, 0, 375, 667 - 64));
    EXPECT_TRUE(container->searchVC()->isSearching());

    // Handed over 5 s after it was found; no list for a single device.
    ASSERT_TRUE(reach(QVWBindingDeviceViewStateBinding));
    // The search screen is no longer a child once binding begins; the container keeps one child at
    // a time and moves the next one in.
    EXPECT_EQ(container->childViewControllers(), (std::vector<std::shared_ptr<UIViewController>> { container->bindingVC() }));
    // Upper-cased because the simulated device was given its address in lower case, while the
    // server's record has it in upper case.
    EXPECT_EQ(uppercaseString(container->bindingVC()->device()->mac()), "C4:00:00:00:20:01");
    EXPECT_EQ(bindingView().firstLabel()->text(), "QV657-B");
    EXPECT_EQ(bindingView().secondLabel()->text(), "正在绑定");
    EXPECT_TRUE(bindingView().activityIndicator()->isAnimating());
    EXPECT_EQ(container->bindingVC()->iconImageUrl(), server.httpsUrl() + "/iot/products/qv657.png");
    render("add-device-binding");

    // The wristband shows its code; the entry asks for it with six boxes and the keyboard.
    ASSERT_TRUE(reach(QVWBindingDeviceViewStateWaitingInputRandomCode));
    EXPECT_TRUE(bindingView().bindingView()->isHidden());
    EXPECT_FALSE(codeEntry().isHidden());
    EXPECT_EQ(codeEntry().delegate().get(), container->bindingVC().get());
    EXPECT_EQ(codeEntry().inputView()->inputCells().size(), 6u);
    EXPECT_EQ(codeEntry().hintContentLabel()->text(), "请输入随机码");
    EXPECT_TRUE(UIKeyboard::shared().isVisible());
    ASSERT_TRUE(container->bindingVC()->randomCodeTimer());
    // Converting to a null view gives window coordinates, the ones the keyboard's frame is
    // compared in.
    CGRect row = codeEntry().inputView()->convertRectToView(codeEntry().inputView()->bounds(), nullptr);
    EXPECT_LT(CGRectGetMaxY(row), UIKeyboard::shared().frame().origin.y) << "the digits stay above the keyboard";
    renderWithKeyboard("add-device-code-entry");

    // The sixth digit completes the code, so the keyboard leaves within the short run of
    // typeCode(), before the bind has been answered.
    typeCode(shownCode(config.mac));
    EXPECT_FALSE(UIKeyboard::shared().isVisible());
    ASSERT_TRUE(reach(QVWBindingDeviceViewStateBindSucceed));
    EXPECT_EQ(bindingView().firstLabel()->text(), "绑定成功");
    EXPECT_EQ(bindingView().actionButton()->currentTitle(), "完成");
    EXPECT_FALSE(bindingView().guideBtn()->isHidden());
    // The time limit belongs to the wait for the code; it is gone once the code has been accepted.
    EXPECT_FALSE(container->bindingVC()->randomCodeTimer());
    ASSERT_TRUE(container->bindingVC()->bindedDevice());
    auto deviceId = container->bindingVC()->bindedDevice()->id().value_or("");
    EXPECT_EQ(deviceId, *config.deviceId);
    EXPECT_TRUE(serverActive(deviceId)) << "a newly bound wristband is the active one";
    render("add-device-bound");

    // With no other wristband, "完成" opens the detail screen in place of the flow.
    ASSERT_TRUE(TouchInjector::tapView(*bindingView().actionButton()));
    run(0.6);
    auto detail = dynamic_cast<JXBaseDeviceInfoViewController*>(top());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->device()->id(), deviceId);
    // Two screens, the list and the detail: the flow was replaced and not covered, so going back
    // from the detail leads to the list.
    ASSERT_EQ(navigation->viewControllers().size(), 2u);
    EXPECT_EQ(navigation->viewControllers()[0], list);
    EXPECT_EQ(navigation->presentedViewController(), nullptr);
}

TEST_F(AddDeviceFlow, TwoDevicesGoThroughTheChoiceWithTheStrongestPreselected)
{
    // The weaker one is added first, so finding the other in row 0 shows an order by signal
    // strength (-45 is above -80) and not by arrival.
    addWristband("c4:00:00:00:21:01", -80);
    addWristband("c4:00:00:00:21:02", -45);
    openFlow();
    ASSERT_TRUE(settle([&] { return container->currentVC() == container->chooseBindVC(); }));
    auto& choice = *container->chooseBindVC()->selectDeviceView();
    ASSERT_EQ(choice.rawDeviceInfos().size(), 2u);
    EXPECT_EQ(uppercaseString(choice.rawDeviceInfos()[0]->mac()), "C4:00:00:00:21:02");
    EXPECT_EQ(choice.hintLabel()->text(), "选择需要绑定的设备");
    EXPECT_EQ(choice.tableView()->indexPathForSelectedRow()->row, 0);
    // Fetches the cell at each use, so the checks after a tap read the cell the table shows then.
    // Section 0 is the only one used.
    auto cellAt = [&](long row) { return std::dynamic_pointer_cast<_QVWBSBSDVDeviceCell>(choice.tableView()->cellForRowAtIndexPath({ 0, row })); };
    ASSERT_TRUE(cellAt(0) && cellAt(1));
    EXPECT_FALSE(cellAt(0)->detailLabel()->isHidden());
    EXPECT_EQ(cellAt(0)->detailLabel()->text(), "(离你最近)");
    EXPECT_TRUE(cellAt(1)->detailLabel()->isHidden());
    EXPECT_EQ(cellAt(0)->selectionIndicator()->image(), qv_bluetoothUIImage("icn_choiced"));
    EXPECT_EQ(cellAt(1)->selectionIndicator()->image(), qv_bluetoothUIImage("icn_unchoiced"));
    // The line separates rows, so the last row has none; with two rows only row 0 shows it.
    EXPECT_FALSE(cellAt(0)->bottomLineView()->isHidden());
    EXPECT_TRUE(cellAt(1)->bottomLineView()->isHidden());
    EXPECT_DOUBLE_EQ(choice.tableView()->rectForRowAtIndexPath({ 0, 1 }).size.height, 80);
    // The layout is anchored at the bottom: the button ends 70 points above the view's lower edge
    // and the table ends 81 points above the button.
    CGRect button = choice.button()->frame();
    EXPECT_DOUBLE_EQ(button.origin.x, 70);
    EXPECT_DOUBLE_EQ(CGRectGetMaxY(button), choice.bounds().size.height - 70);
    EXPECT_DOUBLE_EQ(CGRectGetMaxY(choice.tableView()->frame()), button.origin.y - 81);
    render("add-device-choose");

    // A row tap moves the check only; the button reports the choice.
    ASSERT_TRUE(TouchInjector::tapView(*cellAt(1)));
    run(0.1);
    EXPECT_EQ(container->currentVC(), container->chooseBindVC());
    EXPECT_EQ(cellAt(1)->selectionIndicator()->image(), qv_bluetoothUIImage("icn_choiced"));
    EXPECT_EQ(cellAt(0)->selectionIndicator()->image(), qv_bluetoothUIImage("icn_unchoiced"));
    // Moves the check back to row 0 before confirming, so the device bound below is the one
    // checked last and not one tapped on the way.
    ASSERT_TRUE(TouchInjector::tapView(*cellAt(0)));
    run(0.1);
    ASSERT_TRUE(TouchInjector::tapView(*choice.button()));
    // Three seconds are fewer than the five a search takes to hand over a device, so the binding
    // has to come from the button and not from another search.
    ASSERT_TRUE(reach(QVWBindingDeviceViewStateBinding, 3));
    EXPECT_EQ(uppercaseString(container->bindingVC()->device()->mac()), "C4:00:00:00:21:02");
}

// A bound band that lost its pairing is in range beside a new one: the user is asked which,
// and may pair the bound one again.
TEST_F(AddDeviceFlow, ABoundBandBesideANewOneIsOfferedInTheChoice)
{
    // The account has this wristband already, under the same address that the simulated one gets
    // below in lower case.
    auto deviceId = boundDevice("C4:00:00:00:2C:01", "4", "QV657-B");
    // Put together by hand because addWristband() would register the address with the server once
    // more. The deviceId ties the simulated band to the record that is already bound.
    JXVirtualDeviceConfig bound;
    bound.deviceType = 1;
    bound.mac = "c4:00:00:00:2c:01";
    bound.modelName = "QV657-B";
    // Stronger than the new band's -70, so the bound one must come out in row 0, which is
    // preselected.
    bound.rssi = -40;
    bound.deviceId = deviceId;
    ASSERT_TRUE(JXSimulator::addDevice(bound));
    addWristband("c4:00:00:00:2c:02", -70);
    openFlow();
    ASSERT_TRUE(settle([&] { return container->currentVC() == container->chooseBindVC(); }));
    auto& choice = *container->chooseBindVC()->selectDeviceView();
    ASSERT_EQ(choice.rawDeviceInfos().size(), 2u);
    EXPECT_EQ(uppercaseString(choice.rawDeviceInfos()[0]->mac()), "C4:00:00:00:2C:01");
    // No row is tapped first: the button takes the preselected row, here the bound band.
    ASSERT_TRUE(TouchInjector::tapView(*choice.button()));
    ASSERT_TRUE(reach(QVWBindingDeviceViewStateBinding, 3));
    EXPECT_EQ(uppercaseString(container->bindingVC()->device()->mac()), "C4:00:00:00:2C:01");
}

TEST_F(AddDeviceFlow, TheChoiceWithoutDevicesDoesNothing)
{
    // Pushed on its own, without the container and without a search, so that no device ever
    // reaches its table.
    auto chooser = std::make_shared<JXChooseBindDeviceViewController>();
    push(chooser);
    const auto& choice = *chooser->selectDeviceView();
    EXPECT_FALSE(choice.tableView()->indexPathForSelectedRow());
    // Counts the reports instead of noting the device, so a report with a null device would show
    // as well.
    struct Chosen : JXChooseBindDeviceDelegate {
        void chooseDevice(const std::shared_ptr<QVDevice>&) override { ++count; }
        int count { 0 };
    };
    auto chosen = std::make_shared<Chosen>();
    chooser->setDelegate(chosen);
    ASSERT_TRUE(TouchInjector::tapView(*choice.button()));
    EXPECT_EQ(chosen->count, 0);
}

TEST_F(AddDeviceFlow, AWrongCodeThenTheRightOne)
{
    auto config = addWristband("c4:00:00:00:22:01", -60);
    openFlow();
    ASSERT_TRUE(reach(QVWBindingDeviceViewStateWaitingInputRandomCode));
    auto& screen = *container->bindingVC();
    // Kept to show that a refused code does not restart the limit. The fire date is compared
    // exactly, since a timer set anew would have a later one.
    double limit = screen.randomCodeTimer()->fireDate();
    auto firstEntry = bindingView().enterRandomCodeView();
    // Read before anything is typed; the comparison further down then shows that the wristband
    // still shows the same code after refusing one.
    auto right = shownCode(config.mac);
    typeCode(wrongCode(right));

    // The wristband refuses the code and waits for another: a fresh entry, same attempt.
    ASSERT_TRUE(settle([&] { return showsText(*screen.view(), "验证码错误，请重新输入"); }, 5));
    EXPECT_NE(bindingView().enterRandomCodeView(), firstEntry);
    EXPECT_EQ(digits(), std::vector<std::string>(6, ""));
    EXPECT_EQ(codeEntry().delegate().get(), &screen);
    EXPECT_TRUE(UIKeyboard::shared().isVisible());
    ASSERT_TRUE(screen.randomCodeTimer());
    EXPECT_DOUBLE_EQ(screen.randomCodeTimer()->fireDate(), limit) << "the limit still counts from the first request";
    EXPECT_EQ(shownCode(config.mac), right) << "the pairing goes on";

    typeCode(right);
    ASSERT_TRUE(reach(QVWBindingDeviceViewStateBindSucceed));
    // The refused code cost no bind request of its own: two codes were typed and the server was
    // asked once.
    EXPECT_EQ(sent("QVBindDeviceByDeviceId").size(), 1u);
}

// The hint of a refused code stands clear of the code's boxes, the line under them and the
// keyboard, on the smallest phone too.
TEST_F(AddDeviceFlow, TheRefusedCodesHintLeavesTheCodeAndTheKeyboardFree)
{
    // Numbers the rounds, so that each size gets a wristband of its own, from 2d:01 to 2d:04.
    int band = 0;
    for (CGSize phone : { CGSizeMake(320, 568), CGSizeMake(375, 667), CGSizeMake(375, 812), CGSizeMake(414, 896) }) {
        SCOPED_TRACE(sizeName(phone));
        // The size is set before the flow opens, so its screens are built for it. The simulator is
        // reset so that the band added next is alone; a second one would bring up the choice.
        useScreen(phone);
        JXSimulator::reset();
        const std::string mac = "c4:00:00:00:2d:0" + std::to_string(++band);
        auto config = addWristband(mac, -60);
        openFlow();
        ASSERT_TRUE(reach(QVWBindingDeviceViewStateWaitingInputRandomCode));
        typeCode(wrongCode(shownCode(config.mac)));
        auto& screen = *container->bindingVC();
        ASSERT_TRUE(settle([&] { return showsText(*screen.view(), "验证码错误，请重新输入"); }, 5));
        run(0.3);
        auto hud = QVWProgressHUD::HUDForView(*screen.view());
        ASSERT_TRUE(hud);
        const auto& bezel = *hud->bezelView();
        // All frames are compared in window coordinates, as the hint, the boxes and the keyboard
        // do not share a parent view.
        const CGRect hint = bezel.convertRectToView(bezel.bounds(), nullptr);
        const auto& row = *codeEntry().inputView();
        const auto& line = *codeEntry().hintContentLabel();
        const CGRect keyboard = UIKeyboard::shared().frame();
        // The hint has to end above the boxes, not merely miss them; for the text line it is
        // enough that the two do not overlap.
        EXPECT_LE(CGRectGetMaxY(hint), CGRectGetMinY(row.convertRectToView(row.bounds(), nullptr)));
        EXPECT_FALSE(CGRectIntersectsRect(hint, line.convertRectToView(line.bounds(), nullptr)));
        EXPECT_LE(CGRectGetMaxY(hint), CGRectGetMinY(keyboard));
        EXPECT_GE(CGRectGetMinY(hint), qvw_topBarHeight(true)) << "below the bar";
        if (phone.width == 320)
            render("add-device-code-refused-320");
        // Takes this round's flow off the screen and gives it time to wind down before the next
        // size is set.
        navigation->setViewControllers({ UIViewController::make() }, false);
        run(2);
    }
}

TEST_F(AddDeviceFlow, TheCodeTimesOutFiftyFiveSecondsAfterTheFirstRequest)
{
    auto config = addWristband("c4:00:00:00:23:01", -60);
    openFlow();
    ASSERT_TRUE(reach(QVWBindingDeviceViewStateWaitingInputRandomCode));
    double limit = container->bindingVC()->randomCodeTimer()->fireDate();
    // The limit is 55 seconds from the request; the tolerance covers the time between the request
    // and the moment reach() noticed the state.
    EXPECT_NEAR(limit - clock.now(), 55, 0.3);
    // Typing does not stop the clock.
    ASSERT_TRUE(TouchInjector::typeText(shownCode(config.mac).substr(0, 3)));
    // Stops 0.1 s short of the limit, then goes 0.2 s on to 0.1 s past it. With 55 s left that is
    // 54.9 s still waiting and 55.1 s failed, which pins the moment from both sides.
    run(limit - clock.now() - 0.1);
    EXPECT_EQ(bindingState(), QVWBindingDeviceViewStateWaitingInputRandomCode);
    run(0.2);
    EXPECT_EQ(bindingState(), QVWBindingDeviceViewStateBindFailed);
    EXPECT_EQ(bindingView().firstLabel()->text(), "绑定失败");
    EXPECT_FALSE(bindingView().bindFailLabel()->isHidden());
    EXPECT_EQ(bindingView().bindFailLabel()->text(), "*请将手机靠近设备，尝试重新绑定");
    EXPECT_EQ(bindingView().actionButton()->currentTitle(), "重新绑定");
    EXPECT_TRUE(bindingView().secondLabel()->isHidden());
    EXPECT_FALSE(UIKeyboard::shared().isVisible());
    EXPECT_FALSE(container->bindingVC()->randomCodeTimer());
    run(0.1);
    // An empty optional means that the device shows no code any more, so the timeout ended the
    // pairing on the device too and not just on the screen.
    EXPECT_FALSE(JXSimulator::randomCode(config.mac)) << "the pairing was cancelled";
    render("add-device-failed");
}

TEST_F(AddDeviceFlow, ARefusedBindFailsAndBindingAgainSearchesAgain)
{
    auto config = addWristband("c4:00:00:00:24:01", -60);
    // Set before the code is typed, because the right code is what lets the bind request go out;
    // the wristband accepts and the server refuses.
    server.faults().set("QVBindDeviceByDeviceId", fault(Fault::Kind::Code, 500, "服务器拒绝"));
    openFlow();
    ASSERT_TRUE(reach(QVWBindingDeviceViewStateWaitingInputRandomCode));
    typeCode(shownCode(config.mac));
    ASSERT_TRUE(reach(QVWBindingDeviceViewStateBindFailed));
    EXPECT_FALSE(showsText(*container->view(), "服务器拒绝")) << "no server message on the failed state";
    EXPECT_FALSE(container->bindingVC()->bindedDevice());
    // Cleared before the second attempt, which would be refused in the same way otherwise.
    server.faults().clear("QVBindDeviceByDeviceId");

    // "重新绑定" returns to the search, never to a list, with the same child screens.
    auto search = container->searchVC();
    auto binding = container->bindingVC();
    ASSERT_TRUE(TouchInjector::tapView(*bindingView().actionButton()));
    run(0.1);
    EXPECT_EQ(container->currentVC(), search);
    EXPECT_EQ(container->view()->subviews().back(), search->view());
    EXPECT_FALSE(binding->view()->superview()) << "the failed screen left";
    EXPECT_TRUE(search->isSearching());
    // One search from opening the flow and one from the button. The simulator's log is asked
    // because the screen looks the same for a search that merely went on.
    EXPECT_EQ(simulatorLog.count("search started"), 2);

    ASSERT_TRUE(reach(QVWBindingDeviceViewStateBinding));
    EXPECT_EQ(container->bindingVC(), binding);
    EXPECT_EQ(bindingView().secondLabel()->text(), "正在绑定");
    ASSERT_TRUE(reach(QVWBindingDeviceViewStateWaitingInputRandomCode));
    // The code is asked for again instead of reused, since this is a second pairing.
    typeCode(shownCode(config.mac));
    ASSERT_TRUE(reach(QVWBindingDeviceViewStateBindSucceed));
}

TEST_F(AddDeviceFlow, LeavingWhileBindingCancelsThePairing)
{
    auto config = addWristband("c4:00:00:00:25:01", -60);
    openFlow();
    ASSERT_TRUE(reach(QVWBindingDeviceViewStateWaitingInputRandomCode));
    // Makes sure that a code is there now, so that its absence after leaving can only mean the
    // pairing ended.
    ASSERT_TRUE(JXSimulator::randomCode(config.mac));
    std::weak_ptr<JXSearchBindContainerViewController> weakContainer = container;
    // Drops the test's own reference before the pop; with it the container would stay alive and
    // the weak pointer could not expire.
    container.reset();
    navigation->popViewControllerAnimated(false);
    run(0.2);
    EXPECT_FALSE(JXSimulator::randomCode(config.mac));
    EXPECT_EQ(top(), list.get());
    EXPECT_TRUE(weakContainer.expired()) << "nothing keeps the flow alive";
    // Runs past the 55-second limit, so that a timer left behind by the flow would fire within
    // this test.
    run(60);
}

// The second wristband: the user is asked which one tracks activity; both answers leave the
// right one active on the server and open its detail screen.
TEST_F(AddDeviceFlow, ASecondWristbandAsksWhichOneTracksActivity)
{
    struct Case {
        const char* name;
        bool keepPrevious;
    };
    const Case cases[] = { { "yes, the new one", false }, { "no, keep the previous one", true } };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Each case starts with no devices in range, a fresh stack and a user of its own, so the
        // wristbands bound in the first case play no part in the second. serverActive() reads
        // userId, hence the assignment.
        JXSimulator::reset();
        navigation->setViewControllers({ UIViewController::make() }, false);
        userId = login(std::string("active-user-") + (test.keepPrevious ? "keep" : "switch"));
        // An address has 17 characters, plus the terminating null. The digit filled in is 6 or 7,
        // so it fits: the first case uses 27:01 and 27:02, the second 26:01 and 26:02.
        char first[18], second[18];
        std::snprintf(first, sizeof first, "c4:00:00:00:2%d:01", test.keepPrevious ? 6 : 7);
        std::snprintf(second, sizeof second, "c4:00:00:00:2%d:02", test.keepPrevious ? 6 : 7);
        auto previous = boundDevice(uppercaseString(first), "4", "QV657-B");
        ASSERT_TRUE(serverActive(previous));
        auto config = addWristband(second, -60);
        bindThroughTheFlow(config);
        auto screen = container->bindingVC();
        ASSERT_TRUE(screen->preActivityDevice());
        EXPECT_EQ(screen->preActivityDevice()->id(), previous);
        // The server moved the flag at the bind, before the question is put. The question is
        // therefore about keeping or undoing a change already made.
        EXPECT_TRUE(serverActive(*config.deviceId));
        EXPECT_FALSE(serverActive(previous));

        ASSERT_TRUE(TouchInjector::tapView(*bindingView().actionButton()));
        run(0.6);
        auto presented = dynamic_cast<UINavigationController*>(navigation->presentedViewController());
        ASSERT_TRUE(presented);
        auto dialog = std::dynamic_pointer_cast<QVWChooseActivetyDeviceViewController>(presented->viewControllers().front());
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->deviceName(), "QV657-B");
        EXPECT_EQ(presented->modalPresentationStyle(), UIModalPresentationStyle::FullScreen);
        if (!test.keepPrevious)
            render("add-device-active-question");

        // Counted before the answer, so that the difference below holds only requests the answer
        // caused.
        auto setActiveBefore = recorded("QVSetActiveDevice").size();
        ASSERT_TRUE(TouchInjector::tapView(test.keepPrevious ? *dialog->userLastDeviceButton() : *dialog->certainButton()));
        const std::string expected = test.keepPrevious ? previous : *config.deviceId;
        ASSERT_TRUE(settle([&] {
            // The detail screen can be on top before its device is set or while the question is
            // still closing, so the wait covers all of these together.
            auto detail = dynamic_cast<JXBaseDeviceInfoViewController*>(top());
            return detail && detail->device() && detail->device()->id() == expected && !navigation->presentedViewController();
        }));
        // Keeping the previous one takes one request to move the flag back, while choosing the new
        // one takes none, as the bind has already made it active.
        EXPECT_EQ(recorded("QVSetActiveDevice").size() - setActiveBefore, test.keepPrevious ? 1u : 0u);
        EXPECT_TRUE(serverActive(expected));
        EXPECT_FALSE(serverActive(test.keepPrevious ? *config.deviceId : previous));
        // The flow must be gone from the whole stack, not just from the top, or going back from
        // the detail would return to a finished binding.
        for (const auto& controller : navigation->viewControllers())
            EXPECT_FALSE(std::dynamic_pointer_cast<JXSearchBindContainerViewController>(controller));
        run(1);
    }
}

TEST_F(AddDeviceFlow, KeepingThePreviousWristbandRefusedStaysOnSuccess)
{
    auto previous = boundDevice("C4:00:00:00:28:01", "4", "QV657-B");
    auto config = addWristband("c4:00:00:00:28:02", -60);
    bindThroughTheFlow(config);
    // Set only after the bind, so that the single request to fail is the one that would hand
    // activity back.
    server.faults().set("QVSetActiveDevice", fault(Fault::Kind::Code, 500, "设置失败了"));
    ASSERT_TRUE(TouchInjector::tapView(*bindingView().actionButton()));
    run(0.6);
    auto presented = dynamic_cast<UINavigationController*>(navigation->presentedViewController());
    ASSERT_TRUE(presented);
    auto dialog = std::dynamic_pointer_cast<QVWChooseActivetyDeviceViewController>(presented->viewControllers().front());
    ASSERT_TRUE(TouchInjector::tapView(*dialog->userLastDeviceButton()));
    ASSERT_TRUE(settle([&] { return showsText(*container->bindingVC()->view(), "设置失败了"); }));
    // A refusal leaves everything as the bind left it: the flow still on top, the success shown
    // and the new wristband active.
    EXPECT_EQ(top(), container.get());
    EXPECT_EQ(bindingState(), QVWBindingDeviceViewStateBindSucceed);
    EXPECT_TRUE(serverActive(*config.deviceId));
    EXPECT_FALSE(serverActive(previous));
}

TEST_F(AddDeviceFlow, ARequestForTheCodeAgainMeansTheLastOneWasWrong)
{
    auto config = addWristband("c4:00:00:00:2a:01", -60);
    openFlow();
    ASSERT_TRUE(reach(QVWBindingDeviceViewStateWaitingInputRandomCode));
    auto& screen = *container->bindingVC();
    double limit = screen.randomCodeTimer()->fireDate();
    // Unlike a code the wristband refuses, a repeated request keeps the entry and just empties it,
    // so the same object is expected in each round.
    auto entry = bindingView().enterRandomCodeView();
    for (int attempt = 0; attempt < 3; ++attempt) {
        SCOPED_TRACE(attempt);
        // Two digits only, which submits nothing but gives the entry something to clear.
        ASSERT_TRUE(TouchInjector::typeText("12"));
        // As the hub passes on a device that asks once more.
        hub->callBindDelegate(QVDeviceBindState::RandomCodeNeeded, screen.device(), 0, "");
        ASSERT_TRUE(settle([&] { return showsText(*screen.view(), "随机码错误"); }, 3));
        EXPECT_EQ(bindingView().enterRandomCodeView(), entry) << "the same entry, emptied";
        EXPECT_EQ(digits(), std::vector<std::string>(6, ""));
        EXPECT_TRUE(UIKeyboard::shared().isVisible());
        EXPECT_EQ(bindingState(), QVWBindingDeviceViewStateWaitingInputRandomCode);
        ASSERT_TRUE(screen.randomCodeTimer());
        EXPECT_DOUBLE_EQ(screen.randomCodeTimer()->fireDate(), limit);
        // Gives the message time to go, so that the next round waits for its own. Three rounds
        // take at most 3 x (3 + 2.5) = 16.5 s of waiting, well within the limit of 55.
        run(2.5);
    }
    // Repeated requests do not extend the limit: 0.1 s past the first one's date the attempt has
    // failed.
    run(limit - clock.now() + 0.1);
    EXPECT_EQ(bindingState(), QVWBindingDeviceViewStateBindFailed);
    EXPECT_FALSE(JXSimulator::randomCode(config.mac));
}

TEST_F(AddDeviceFlow, AScaleBindsWithoutACodeAndOpensItsDetailScreen)
{
    // Two wristbands are there beforehand, so the question about activity would have something to
    // ask about if a scale could trigger it.
    boundDevice("C4:00:00:00:2B:01", "4", "QV657-B");
    boundDevice("C4:00:00:00:2B:02", "4", "QV657-B");
    JXVirtualDeviceConfig config;
    config.deviceType = 2;
    config.mac = "c4:00:00:00:2b:03";
    config.modelName = "QV318-C";
    // Registered with the server by hand, as wristband() writes a wristband's type and product
    // code; the id that comes back links the simulated scale to the record.
    config.deviceId = server.store().putDevice({ { "mac", "C4:00:00:00:2B:03" }, { "broadcastId", "" }, { "productTypeCode", "1" },
        { "model", "QV318-C" }, { "name", "QV318-C" }, { "qrcode", "QR-scale" } })["id"].get<std::string>();
    ASSERT_TRUE(JXSimulator::addDevice(config));
    openFlow();
    ASSERT_TRUE(reach(QVWBindingDeviceViewStateBinding));
    // Goes from binding to success with no code typed; a request for one would leave the flow
    // waiting until this runs out.
    ASSERT_TRUE(reach(QVWBindingDeviceViewStateBindSucceed));
    EXPECT_FALSE(container->bindingVC()->isInputCodeError());
    EXPECT_FALSE(container->bindingVC()->randomCodeTimer()) << "no code was asked for";
    EXPECT_FALSE(serverActive(*config.deviceId));

    // Not a wristband: no question, whatever wristbands there are.
    ASSERT_TRUE(TouchInjector::tapView(*bindingView().actionButton()));
    run(0.6);
    EXPECT_FALSE(navigation->presentedViewController());
    auto detail = dynamic_cast<JXBaseDeviceInfoViewController*>(top());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->device()->id(), config.deviceId);
}

// The server's side of binding: a wristband new to the user becomes the active one; binding
// one the user has again, or a device of another kind, leaves the flags alone.
TEST_F(AddDeviceFlow, TheServerMakesANewlyBoundWristbandActive)
{
    auto first = boundDevice("C4:00:00:00:29:01", "4", "QV657-B");
    EXPECT_TRUE(serverActive(first));
    // Another product code than the first one's, yet it takes over the activity as a wristband
    // does; the scale's code below does not.
    auto second = boundDevice("C4:00:00:00:29:02", "10", "QV657-B");
    EXPECT_TRUE(serverActive(second));
    EXPECT_FALSE(serverActive(first));
    auto scale = boundDevice("C4:00:00:00:29:03", "1", "QV318-C");
    EXPECT_FALSE(serverActive(scale));
    EXPECT_TRUE(serverActive(second));

    // An optional tells "no answer yet" from any code, so the wait ends at the reply whatever it
    // says.
    std::optional<int> chosen;
    // Activity goes back to the first one so that the second is inactive when it is bound again; a
    // server that activated it at every bind would then be caught.
    hub->setActiveDevice(first, [&](int code, const std::string&) { chosen = code; });
    ASSERT_TRUE(settle([&] { return chosen.has_value(); }));
    std::optional<int> again;
    hub->bindDeviceWithDeviceId(second, std::to_string(userId), [&](int code, const std::string&, const auto&, const auto&) { again = code; });
    ASSERT_TRUE(settle([&] { return again.has_value(); }));
    EXPECT_EQ(again, 200);
    EXPECT_TRUE(serverActive(first)) << "binding a wristband the user already has changes nothing";
    EXPECT_FALSE(serverActive(second));
    // The hub took the flags of each reply.
    EXPECT_EQ(hub->getActivityDevice()->id(), first);
}

} // namespace
