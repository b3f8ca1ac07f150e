/*
 * Plays the binding of a virtual device through the device manager and compares the bind states
 * that reach the recorder with the expected sequence. A device is added to the simulator, a short
 * search lets the manager learn about it, and the live object from that search is what gets bound.
 * Answers need simulated time, so the tests call advance() after a step before they look at its
 * effect. One table test runs the scripts that differ in device and input; the tests after it look
 * at what still counts once a binding has finished, was cancelled or could not start.
 */
#include "JXSimulationTest.h"

#include <functional>

namespace {

const std::string kMac = "BB:00:00:00:00:01";

}

class JXBindTest : public JXSimulationTest {
public:
    // Searches without a type filter for one second, because the manager can look up a device by
    // address once a search has seen it. The result is null when nothing was found, so bind() and
    // the table test assert on it.
    std::shared_ptr<JXDeviceProtocol> findLive()
    {
        manager->searchDeviceWithDeviceTypes(std::nullopt, nullptr);
        advance(1);
        manager->stopSearch();
        return manager->deviceWithMac(kMac);
    }

    // Returns void because the ASSERT macros leave the enclosing function on failure. One second
    // passes before it returns, so the first bind state is already recorded.
    void bind(const JXVirtualDeviceConfig& config)
    {
        ASSERT_TRUE(JXSimulator::addDevice(config));
        auto live = findLive();
        ASSERT_NE(live, nullptr);
        manager->bindWithDevice(live, recorder);
        advance(1);
    }

    // Without a pending code this gives "none", so a comparison fails with a readable value
    // instead of an exception from an empty optional.
    std::string code() { return JXSimulator::randomCode(kMac).value_or("none"); }
};

// Each script drives one binding and ends in the states the device reports.
TEST_F(JXBindTest, BindScriptsEndInTheirStates)
{
    using Steps = std::function<void(JXBindTest&)>;
    struct Case {
        const char* name;
        unsigned deviceType;
        std::optional<std::string> deviceId;
        // Passed to the simulator before the bind, and then the first state reported: the rows
        // with 5, 6, 3 and 2 all start with that number.
        std::optional<unsigned> scriptedState;
        Steps steps;
        std::vector<unsigned> states;
    };
    const Case cases[] = {
        { "wristband with the right code", 1, std::nullopt, std::nullopt,
            [](JXBindTest& t) {
                t.manager->inputRandomCode(t.code(), kMac, 1);
                t.advance(1);
            },
            { 0, 4 } },
        { "wristband with a wrong code, then the right one", 1, std::nullopt, std::nullopt,
            [](JXBindTest& t) {
                std::string right = t.code();
                // The right code is random, so the wrong one is picked to differ from it: a right
                // code of 000000 gets 111111 as its wrong one.
                t.manager->inputRandomCode(right == "000000" ? "111111" : "000000", kMac, 1);
                t.advance(1);
                EXPECT_EQ(t.code(), right) << "the code stays while the binding waits";
                t.manager->inputRandomCode(right, kMac, 1);
                t.advance(1);
            },
            { 0, 7, 4 } },
        { "unregistered scale", 2, std::nullopt, std::nullopt,
            [](JXBindTest& t) {
                t.manager->registWithDeviceId("dev-42", kMac, 2);
                t.advance(1);
            },
            { 1, 2 } },
        { "registered blood-pressure monitor", 3, std::nullopt, std::nullopt, [](JXBindTest&) { }, { 2 } },
        { "unregistered wristband", 1, "", std::nullopt, [](JXBindTest&) { }, { 1 } },
        { "connection failure", 1, std::nullopt, 5,
            [](JXBindTest& t) {
                // State 5 has ended the binding, so this code must not add a second state.
                t.manager->inputRandomCode("123456", kMac, 1);
                t.advance(1);
            },
            { 5 } },
        { "device refusal", 2, std::nullopt, 6, [](JXBindTest&) { }, { 6 } },
        { "an unlisted state asks for the code", 1, std::nullopt, 3,
            [](JXBindTest& t) {
                t.manager->inputRandomCode(t.code(), kMac, 1);
                t.advance(1);
            },
            { 3, 4 } },
        { "a scripted bind confirmation waits for the user number", 2, std::nullopt, 2,
            [](JXBindTest& t) {
                // The user number is stored without a state of its own, so the list stays at the
                // scripted 2.
                t.manager->inputUserNumber(5, true, kMac, 2);
                t.advance(1);
                EXPECT_EQ(JXSimulator::userNumber(kMac), 5);
            },
            { 2 } },
        { "registration with an empty id", 2, std::nullopt, std::nullopt,
            [](JXBindTest& t) {
                t.manager->registWithDeviceId("", kMac, 2);
                t.advance(1);
            },
            { 1, 6 } },
        { "Bluetooth switched off", 1, std::nullopt, std::nullopt,
            [](JXBindTest& t) {
                JXSimulator::setPoweredOn(false);
                t.advance(1);
            },
            { 0, 5 } },
        { "device gone", 2, std::nullopt, std::nullopt,
            [](JXBindTest& t) {
                JXSimulator::removeDevice(kMac);
                t.advance(1);
            },
            { 1, 5 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one address and one recorder; without clearing, the states of the
        // previous row would count in this one.
        JXSimulator::reset();
        recorder->clear();
        JXVirtualDeviceConfig config = device(c.deviceType, kMac);
        config.deviceId = c.deviceId;
        ASSERT_TRUE(JXSimulator::addDevice(config));
        // Must come before bindWithDevice(), since the script applies to the next binding.
        if (c.scriptedState)
            JXSimulator::scriptNextBindState(kMac, *c.scriptedState);
        auto live = findLive();
        ASSERT_NE(live, nullptr);
        manager->bindWithDevice(live, recorder);
        advance(1);
        c.steps(*this);
        // The extra time gives a late state the chance to show up, so the comparison also proves
        // that nothing follows the last expected one.
        advance(5);
        EXPECT_EQ(recorder->values("bind"), c.states);
        for (const auto& event : recorder->events())
            EXPECT_TRUE(event.onSimulationQueue);
    }
}

TEST_F(JXBindTest, WristbandCodeMatchEndsWhenTheBindingIsCancelled)
{
    bind(device(1, kMac));
    std::string right = code();
    EXPECT_EQ(right.size(), 6u);
    manager->inputRandomCode(right, kMac, 1);
    advance(1);
    // An accepted code is used up and can no longer be read, which is why the test keeps its own
    // copy in right.
    EXPECT_EQ(JXSimulator::randomCode(kMac), std::nullopt);
    manager->cancelBindWithMacString(kMac);
    manager->inputRandomCode(right, kMac, 1);
    advance(2);
    EXPECT_EQ(recorder->values("bind"), (std::vector<unsigned> { 0, 4 })) << "nothing after the binding ended";
}

TEST_F(JXBindTest, ScaleKeepsItsRegisteredIdAndUserNumber)
{
    bind(device(2, kMac));
    EXPECT_EQ(manager->deviceWithMac(kMac)->deviceId(), "") << "a new scale has no id";
    manager->registWithDeviceId("scale-7", kMac, 2);
    advance(1);
    EXPECT_EQ(JXSimulator::registeredDeviceId(kMac), "scale-7");
    EXPECT_EQ(manager->deviceWithMac(kMac)->deviceId(), "scale-7");
    // The cast keeps the low 8 bits, 300 - 256 = 44, and that is the number expected from the
    // simulator.
    manager->inputUserNumber(static_cast<std::uint8_t>(300), true, kMac, 2);
    advance(1);
    EXPECT_EQ(JXSimulator::userNumber(kMac), 44);
    EXPECT_EQ(recorder->values("bind"), (std::vector<unsigned> { 1, 2 }));

    // The 44 was still taken after state 2, but it completed the binding, so this 9 comes too
    // late.
    manager->inputUserNumber(9, true, kMac, 2);
    advance(1);
    EXPECT_EQ(JXSimulator::userNumber(kMac), 44) << "a user number outside a binding is ignored";
}

TEST_F(JXBindTest, CancelledBindingAnswersNoMore)
{
    bind(device(2, kMac));
    manager->cancelBindWithMacString(kMac);
    // The device had reported state 1 and was waiting for this call. After the cancel it must
    // neither report state 2 nor store the id.
    manager->registWithDeviceId("dev-1", kMac, 2);
    advance(3);
    EXPECT_EQ(recorder->values("bind"), (std::vector<unsigned> { 1 }));
    EXPECT_EQ(JXSimulator::registeredDeviceId(kMac), "");
}

TEST_F(JXBindTest, BindingAnUnknownDeviceFails)
{
    JXVirtualDeviceConfig config = device(1, kMac);
    ASSERT_TRUE(JXSimulator::addDevice(config));
    auto live = findLive();
    // The live object is fetched before the removal, so the first bind gets a valid pointer to a
    // device that is gone. The two bind calls together must give a single 5.
    JXSimulator::removeDevice(kMac);
    manager->bindWithDevice(live, recorder);
    manager->bindWithDevice(nullptr, recorder);
    advance(2);
    EXPECT_EQ(recorder->values("bind"), (std::vector<unsigned> { 5 }));
}
