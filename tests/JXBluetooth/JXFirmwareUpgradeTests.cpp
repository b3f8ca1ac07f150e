/*
 * Runs firmware upgrades on a simulated device and checks the percentages and the final result
 * that reach the two handlers. Set-up writes a real file and connects the device, since an upgrade
 * needs both. A script given to the simulator before the start decides where the upgrade ends,
 * with which result and which new version; without a script it succeeds. The refusal table at the
 * end covers upgrades that must not begin at all.
 */
#include "JXSimulationTest.h"

#include "foundation/Data.h"

#include <cstdlib>
#include <filesystem>

namespace {

const std::string kUpgradedMac = "CC:00:00:00:00:01";

// Holds the outcome of one run. Two overlapping upgrades need an object each, so that their
// results can be told apart, and both handlers point back to it, so it must outlive the run.
struct Upgrade {
    std::mutex mutex;
    std::vector<int> progress;
    std::vector<int> results;

    JXDeviceManagerProtocol::ProgressHandler progressHandler()
    {
        return [this](int percent) {
            std::lock_guard lock(mutex);
            progress.push_back(percent);
        };
    }
    JXDeviceManagerProtocol::ResultHandler resultHandler()
    {
        return [this](int result) {
            std::lock_guard lock(mutex);
            results.push_back(result);
        };
    }
};

// Includes both ends: steps(0, 40) gives 0, 10, 20, 30, 40.
std::vector<int> steps(int from, int to)
{
    std::vector<int> percents;
    for (int percent = from; percent <= to; percent += 10)
        percents.push_back(percent);
    return percents;
}

}

class JXFirmwareUpgradeTest : public JXSimulationTest {
protected:
    void SetUp() override
    {
        JXSimulationTest::SetUp();
        std::string home = std::getenv("QV_HOME") ? std::getenv("QV_HOME") : std::filesystem::temp_directory_path().string();
        // The space in the name is deliberate test data: it must survive the way into the URL and
        // back out through path(), or the file would be written under another name.
        firmware = NSURL::fileURLWithPath(home + "/firmware v2.bin");
        ASSERT_TRUE(Data::dataWithString("firmware image").writeToFile(firmware.path()));
        connect(device(1, kUpgradedMac));
    }

    void upgrade(Upgrade& run, const NSURL& file)
    {
        manager->otaWithMacString(kUpgradedMac, 1, file, run.progressHandler(), run.resultHandler());
    }

    // Holds a placeholder until SetUp() puts in the real file.
    NSURL firmware = NSURL::fileURLWithPath("/");
};

TEST_F(JXFirmwareUpgradeTest, SuccessfulUpgradeReportsProgressThenSuccess)
{
    JXUpgradeScript script;
    script.newFirmwareVersion = "V2.07";
    JXSimulator::scriptNextUpgrade(kUpgradedMac, script);
    Upgrade run;
    upgrade(run, firmware);
    // At 5.5 seconds the run is half done: five values up to 40 and no result yet.
    advance(5.5);
    EXPECT_EQ(run.progress, steps(0, 40));
    EXPECT_TRUE(run.results.empty());
    advance(10);
    EXPECT_EQ(run.progress, steps(0, 100));
    EXPECT_EQ(run.results, (std::vector<int> { 0 }));
    EXPECT_EQ(manager->deviceWithMac(kUpgradedMac)->deviceInfo()[kJXBluetoothDeviceInfoKeySoftwareVersion], "V2.07");

    // A fresh object, so its single result cannot be mixed up with the one from the first run.
    Upgrade again;
    upgrade(again, firmware);
    advance(20);
    EXPECT_EQ(again.results, (std::vector<int> { 0 })) << "a script serves one upgrade; the next one just succeeds";
}

TEST_F(JXFirmwareUpgradeTest, ScriptedFailureEndsWhereTheScriptSays)
{
    JXUpgradeScript script;
    script.result = 9;
    // The stop value itself is still reported, so progress ends with 40 and then the result 9
    // follows. The version stays at V1.0 although the script names a new one.
    script.stopPercent = 40;
    script.newFirmwareVersion = "V9";
    JXSimulator::scriptNextUpgrade(kUpgradedMac, script);
    Upgrade run;
    upgrade(run, firmware);
    advance(30);
    EXPECT_EQ(run.progress, steps(0, 40));
    EXPECT_EQ(run.results, (std::vector<int> { 9 }));
    EXPECT_EQ(manager->deviceWithMac(kUpgradedMac)->deviceInfo()[kJXBluetoothDeviceInfoKeySoftwareVersion], "V1.0");
}

TEST_F(JXFirmwareUpgradeTest, StalledUpgradeEndsOnlyWhenCancelled)
{
    JXUpgradeScript script;
    script.stopPercent = 30;
    script.stalls = true;
    JXSimulator::scriptNextUpgrade(kUpgradedMac, script);
    Upgrade run;
    upgrade(run, firmware);
    // Long enough to show that a stalled run is not ended by time passing.
    advance(200);
    EXPECT_EQ(run.progress, steps(0, 30));
    EXPECT_TRUE(run.results.empty());
    Upgrade second;
    // Started while the first run still hangs, so it is refused as Busy and must leave that run
    // alone.
    upgrade(second, firmware);
    manager->cancelOtaWithMacString(kUpgradedMac);
    // The second cancel finds nothing left to end; the first run must still have exactly one
    // result.
    manager->cancelOtaWithMacString(kUpgradedMac);
    advance(0);
    EXPECT_EQ(second.results, (std::vector<int> { static_cast<int>(JXOtaResult::Busy) }));
    EXPECT_EQ(run.results, (std::vector<int> { static_cast<int>(JXOtaResult::Cancelled) }));
}

TEST_F(JXFirmwareUpgradeTest, LostLinkFailsTheUpgrade)
{
    Upgrade run;
    upgrade(run, firmware);
    // The link drops between 20 and 30 percent. The 30 seconds after that leave time for a
    // reconnect, and the upgrade must not resume with it.
    advance(3.5);
    JXSimulator::disconnect(kUpgradedMac);
    advance(30);
    EXPECT_EQ(run.progress, steps(0, 20));
    EXPECT_EQ(run.results, (std::vector<int> { static_cast<int>(JXOtaResult::NotConnected) }));
}

TEST_F(JXFirmwareUpgradeTest, UpgradeRefusals)
{
    std::string folder = std::filesystem::path(firmware.path()).parent_path().string();
    // Writes a file of zero length, so this case differs from the missing file: the path exists
    // but there is nothing to send.
    ASSERT_TRUE(Data().writeToFile(folder + "/empty.bin"));
    struct Case {
        const char* name;
        std::string mac;
        NSURL file;
        JXOtaResult result;
    };
    const Case cases[] = {
        { "missing file", kUpgradedMac, NSURL::fileURLWithPath(folder + "/none.bin"), JXOtaResult::FileInvalid },
        { "empty file", kUpgradedMac, NSURL::fileURLWithPath(folder + "/empty.bin"), JXOtaResult::FileInvalid },
        { "folder", kUpgradedMac, NSURL::fileURLWithPath(folder), JXOtaResult::FileInvalid },
        { "web address", kUpgradedMac, *NSURL::URLWithString("https://example.com/firmware.bin"), JXOtaResult::FileInvalid },
        { "unknown device", "CC:00:00:00:00:99", firmware, JXOtaResult::NotConnected },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Upgrade run;
        manager->otaWithMacString(c.mac, 1, c.file, run.progressHandler(), run.resultHandler());
        advance(20);
        // A refused upgrade does not even report 0 percent, just its one result.
        EXPECT_TRUE(run.progress.empty());
        EXPECT_EQ(run.results, (std::vector<int> { static_cast<int>(c.result) }));
    }
}
