#include "DemoOptions.h"
#include "DemoPacer.h"
#include "DemoReport.h"
#include "DemoScenario.h"

#include "JXBluetooth/JXSimulator.h"
#include "foundation/NSPathUtilities.h"
#include "maker-server/MakerServer.h"
#include "support/VirtualClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

std::string fileText(const fs::path& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

Fault refusal(int code)
{
    Fault made;
    made.kind = Fault::Kind::Code;
    made.code = code;
    return made;
}

class DemoFlow : public testing::Test {
protected:
    void SetUp() override
    {
        JXSimulator::reset();
        options.outDirectory = (fs::path(NSHomeDirectory()) / "demo-out").string();
    }

    // The demo is told the server's hosts, as for a server started on its own.
    void useHostsOf(const MakerServer& server)
    {
        for (const auto& [name, value] : server.environment()) {
            if (name == "QV_CA_FILE")
                options.caFile = value;
            else
                options.hosts.emplace_back(name, value);
        }
    }

    bool run()
    {
        DemoScenario scenario(options, pacer, report);
        return scenario.run();
    }

    VirtualClock clock;
    DemoOptions options;
    DemoPacer pacer { true };
    DemoReport report { nullptr };
};

}

TEST_F(DemoFlow, TheWholeStoryPassesAndLeavesItsRecords)
{
    ASSERT_TRUE(run()) << report.summaryTable();

    fs::path out(options.outDirectory);
    auto requests = fileText(out / "requests.jsonl");
    for (const char* sent : { "QVNewAccountAuthorize", "QVBindDeviceByDeviceId", "QVApplyDeviceId", "QVSetActiveDevice", "QVSyncDataToServer",
             "QVSyncDataFromServer", "QVUploadBraceletStep", "QVUploadBpData", "QVGetLastFirmware", "/firmware/", "/logan/upload.json" })
        EXPECT_NE(requests.find(sent), std::string::npos) << sent;
    EXPECT_NE(fileText(out / "log.txt").find("qvhost demo: uploading the logs"), std::string::npos);
    auto summary = fileText(out / "summary.txt");
    auto total = std::to_string(report.steps().size());
    EXPECT_NE(summary.find(total + " of " + total + " steps passed"), std::string::npos) << summary;

    // The road's pictures are on disk, numbered in the order the user met them, and in the index.
    std::vector<std::string> pictures;
    for (const auto& entry : fs::directory_iterator(out / "screens")) {
        if (entry.path().extension() == ".png")
            pictures.push_back(entry.path().filename().string());
    }
    std::ranges::sort(pictures);
    auto index = fileText(out / "screens" / "index.html");
    std::vector<std::string> road;
    for (const auto& picture : pictures) {
        EXPECT_NE(index.find(picture), std::string::npos) << picture;
        road.push_back(picture.substr(picture.find('-') + 1));
    }
    const std::vector<std::string> expected { "host-application.png", "my-devices-empty.png", "searching-for-wristband.png", "choose-a-device.png",
        "random-code-for-wristband.png", "code-refused.png", "wristband-bound.png", "wristband-details.png", "searching-for-second-wristband.png",
        "choose-a-device.png", "random-code-for-second-wristband.png", "second-wristband-bound.png", "which-wristband-tracks-activity.png",
        "second-wristband-details.png", "my-devices.png", "wristband-details.png", "setting-161.png", "goal-on-the-picker-sheet.png",
        "setting-165.png", "alarm-weekdays.png", "alarm-editor.png", "setting-163.png", "setting-119.png", "setting-120.png", "a-refused-write.png",
        "new-firmware.png", "upgrading.png", "upgrade-done.png", "data-page-steps.png", "data-page-blood-pressure.png", "data-page-heart-rate.png",
        "data-page-weight.png", "data-page-sleep.png", "a-page-s-alert.png", "picture-menu.png", "the-qr-link.png", "scale-details.png", "my-devices-after-unbinding.png" };
    auto at = road.begin();
    for (const auto& name : expected) {
        at = std::find(at, road.end(), name);
        ASSERT_NE(at, road.end()) << name << " missing or out of order in " << testing::PrintToString(road);
        ++at;
    }
    EXPECT_TRUE(std::ranges::any_of(report.steps(), [](const auto& step) { return step.name == "Screens: unbind the scale"; }));
}

TEST_F(DemoFlow, WithoutScreensTheStoryIsTheAPIAlone)
{
    options.screens = false;
    ASSERT_TRUE(run()) << report.summaryTable();
    EXPECT_TRUE(std::ranges::none_of(report.steps(), [](const auto& step) { return step.name.starts_with("Screens"); }));
    EXPECT_FALSE(fs::exists(fs::path(options.outDirectory) / "screens" / "index.html"));
}

TEST_F(DemoFlow, TheStoryPassesAgainstASeparatelyStartedServer)
{
    MakerServer server;
    std::string error;
    ASSERT_TRUE(server.start(&error)) << error;
    useHostsOf(server);
    ASSERT_TRUE(run()) << report.summaryTable();
    // The wristband came registered from the factory, and the firmware release was the maker's.
    EXPECT_FALSE(server.store().measurements("QVUploadBpData").empty());
    EXPECT_FALSE(server.recorder().entries("QVGetLastFirmware").empty());
}

TEST_F(DemoFlow, AFailedStepStopsTheStoryButLogsOut)
{
    MakerServer server;
    std::string error;
    ASSERT_TRUE(server.start(&error)) << error;
    server.faults().set("QVNewAccountAuthorize", refusal(500));
    useHostsOf(server);

    EXPECT_FALSE(run());
    ASSERT_NE(report.firstFailure(), nullptr);
    EXPECT_EQ(report.firstFailure()->name, "Log in");
    ASSERT_FALSE(report.steps().empty());
    EXPECT_EQ(report.steps().back().name, "Log out");
    EXPECT_NE(report.summaryTable().find("FAILED"), std::string::npos);
}

TEST(DemoOptionsTest, ScreenSizeAndLanguageAreCheckedWhenParsed)
{
    struct Case {
        std::vector<std::string> arguments;
        bool valid;
        double width;
        double height;
        std::string language;
        bool screens;
    };
    const Case cases[] = {
        { {}, true, 375, 667, "", true },
        { { "--screen", "375x812", "--language", "uk" }, true, 375, 812, "uk", true },
        { { "--no-screens" }, true, 375, 667, "", false },
        { { "--language", "zh-Hant" }, true, 375, 667, "zh-Hant", true },
        { { "--language", "de" }, false, 0, 0, "", true },
        { { "--language" }, false, 0, 0, "", true },
        { { "--screen", "375" }, false, 0, 0, "", true },
        { { "--screen", "375x812px" }, false, 0, 0, "", true },
        { { "--screen", "10x10" }, false, 0, 0, "", true },
    };
    for (const auto& c : cases) {
        std::string error;
        auto parsed = DemoOptions::parse(c.arguments, &error);
        ASSERT_EQ(parsed.has_value(), c.valid) << testing::PrintToString(c.arguments);
        if (!parsed) {
            EXPECT_FALSE(error.empty());
            continue;
        }
        EXPECT_EQ(parsed->screenWidth, c.width);
        EXPECT_EQ(parsed->screenHeight, c.height);
        EXPECT_EQ(parsed->language, c.language);
        EXPECT_EQ(parsed->screens, c.screens);
    }
}

TEST(DemoOptionsTest, ParsesWhatTheDemoTakes)
{
    struct Case {
        std::vector<std::string> arguments;
        bool valid;
        std::size_t hostCount;
        bool keepServer;
        std::string out;
    };
    const Case cases[] = {
        { {}, true, 0, false, "out/demo" },
        { { "--keep-server", "--out", "x" }, true, 0, true, "x" },
        { { "--api-host", "https://a", "--web-host", "https://w" }, true, 2, false, "out/demo" },
        { { "--api-host" }, false, 0, false, "" },
        { { "--out", "--keep-server" }, false, 0, false, "" },
        { { "--api-host", "https://a", "--keep-server" }, false, 0, false, "" },
        { { "--colour" }, false, 0, false, "" },
    };
    for (const auto& c : cases) {
        std::string error;
        auto parsed = DemoOptions::parse(c.arguments, &error);
        ASSERT_EQ(parsed.has_value(), c.valid) << testing::PrintToString(c.arguments);
        if (!parsed) {
            EXPECT_FALSE(error.empty());
            continue;
        }
        EXPECT_EQ(parsed->hosts.size(), c.hostCount);
        EXPECT_EQ(parsed->keepServer, c.keepServer);
        EXPECT_EQ(parsed->outDirectory, c.out);
    }
}
