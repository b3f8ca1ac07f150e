/*
 * Runs the whole demo as a test and checks its records, then tests option parsing and the screen
 * book on their own. The fixture holds the options, pacer and report; run() builds a scenario from
 * them, and the tests read the report, the files in the output folder and the simulator's written
 * settings afterwards. Options, server faults and the picture witness must be in place before
 * run(). Two tests start a maker server themselves and pass its hosts to the demo, which lets them
 * set faults or look into its store.
 */
#include "DemoOptions.h"
#include "DemoPacer.h"
#include "DemoReport.h"
#include "DemoScenario.h"
#include "DemoScreenBook.h"

#include "JXBluetooth/JXK7SettingEventRemindData.h"
#include "JXBluetooth/JXK7SettingLanguageData.h"
#include "JXBluetooth/JXK7SettingSwimParamsData.h"
#include "JXBluetooth/JXSimulator.h"
#include "foundation/NSPathUtilities.h"
#include "maker-server/MakerServer.h"
#include "support/AcceptedFinding.h"
#include "support/ScreenInspector.h"
#include "support/VirtualClock.h"
#include "uikit/UIScreen.h"
#include "uikit/UIWindow.h"
#include "graphics/UIColor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty string, so a missing record shows up as a failed
// search for its text.
std::string fileText(const fs::path& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Builds a fault of the kind that carries a code, ready to be set for a named request on the
// server.
Fault refusal(int code)
{
    Fault made;
    made.kind = Fault::Kind::Code;
    made.code = code;
    return made;
}

// A new fixture is made for each test, so options and report start fresh. The simulator and the
// screen book's witness are shared by the process instead, which is why SetUp resets the one and
// TearDown clears the other.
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
        // The certificate file has an option of its own; the remaining variables are passed on as
        // name and value pairs.
        for (const auto& [name, value] : server.environment()) {
            if (name == "QV_CA_FILE")
                options.caFile = value;
            else
                options.hosts.emplace_back(name, value);
        }
    }

    // Looks over every screen the tour pictures, as the picture will show it, at the tour's size
    // and in its language; what is wrong fails the test with the picture's name.
    void inspectEveryPicture()
    {
        // The casts matter: to_string of a double would give "375.000000" where "375x667" is
        // wanted. The same text serves as a key when accepted findings are looked up.
        const std::string size = std::to_string(static_cast<int>(options.screenWidth)) + "x" + std::to_string(static_cast<int>(options.screenHeight));
        // Shared, because the witness keeps its copy after this function has returned.
        auto inspector = std::make_shared<ScreenInspector>(options.language);
        DemoScreenBook::setWitness([this, inspector, size](const DemoScreenBook::Page& page, const auto& windows) {
            // "07-wristband-bound.png" is the screen "wristband-bound".
            const std::string screen = page.file.substr(page.file.find('-') + 1, page.file.size() - page.file.find('-') - 1 - std::string(".png").size());
            // Counted before the findings are looked at, so the total can be compared with the
            // number of picture files after the run. The findings are non-fatal failures: one bad
            // screen does not keep the later ones from being inspected.
            ++inspected;
            for (const auto& window : windows)
                for (const auto& finding : AcceptedFinding::unaccepted(inspector->inspect(*window), screen, size, options.language))
                    ADD_FAILURE() << page.file << " (" << page.name << ") at " << size << " in " << options.language << ": " << finding.description();
        });
    }

    // The witness holds a pointer to this fixture, so it must not outlive the test.
    void TearDown() override { DemoScreenBook::setWitness({}); }

    // The scenario lives only for this call. The report belongs to the fixture, so a test can read
    // the steps after the run, also after a failed one.
    bool run()
    {
        DemoScenario scenario(options, pacer, report);
        return scenario.run();
    }

    // Members are destroyed in reverse order, so the clock, declared first, outlives the others.
    VirtualClock clock;
    DemoOptions options;
    DemoPacer pacer { true };
    DemoReport report { nullptr };
    std::size_t inspected { 0 };
};

}

TEST_F(DemoFlow, TheWholeStoryPassesAndLeavesItsRecords)
{
    // The witness has to be set before the run, as it is called while the pictures are being
    // taken.
    inspectEveryPicture();
    ASSERT_TRUE(run()) << report.summaryTable();

    fs::path out(options.outDirectory);
    auto requests = fileText(out / "requests.jsonl");
    // Each name stands for one kind of request the story must have sent. Order and number are not
    // checked here.
    for (const char* sent : { "QVNewAccountAuthorize", "QVBindDeviceByDeviceId", "QVApplyDeviceId", "QVSetActiveDevice", "QVSyncDataToServer",
             "QVSyncDataFromServer", "QVUploadBraceletStep", "QVUploadBpData", "QVGetLastFirmware", "/firmware/", "/logan/upload.json" })
        EXPECT_NE(requests.find(sent), std::string::npos) << sent;
    EXPECT_NE(fileText(out / "log.txt").find("qvhost demo: uploading the logs"), std::string::npos);
    auto summary = fileText(out / "summary.txt");
    // The total is taken from the report itself, so adding a step to the story does not break this
    // check.
    auto total = std::to_string(report.steps().size());
    EXPECT_NE(summary.find(total + " of " + total + " steps passed"), std::string::npos) << summary;

    // The road's pictures are on disk, numbered in the order the user met them, and in the index.
    std::vector<std::string> pictures;
    for (const auto& entry : fs::directory_iterator(out / "screens")) {
        if (entry.path().extension() == ".png")
            pictures.push_back(entry.path().filename().string());
    }
    // A directory is listed in no fixed order. The numbers at the front of the names are padded
    // with zeros, so sorting by name restores the order in which the pictures were taken.
    std::ranges::sort(pictures);
    auto index = fileText(out / "screens" / "index.html");
    std::vector<std::string> road;
    // Every picture the tour took was looked over first.
    EXPECT_EQ(inspected, pictures.size());
    for (const auto& picture : pictures) {
        EXPECT_NE(index.find(picture), std::string::npos) << picture;
        // The number is dropped, so the list of expected names need not change when a picture is
        // added before them.
        road.push_back(picture.substr(picture.find('-') + 1));
    }
    const std::vector<std::string> expected { "host-application.png", "my-devices-empty.png", "no-device-found.png",
        "searching-for-wristband.png", "choose-a-device.png", "random-code-for-wristband.png", "code-refused.png", "wristband-bound.png",
        "wristband-details.png", "searching-for-second-wristband.png", "binding-failed.png", "searching-for-second-wristband.png",
        "random-code-for-second-wristband.png", "second-wristband-bound.png", "which-wristband-tracks-activity.png", "second-wristband-details.png",
        "my-devices.png", "wristband-details.png", "blood-pressure-monitor-details.png", "watch-face.png", "goal-on-the-picker-sheet.png",
        "daily-goal.png", "alarm-weekdays.png", "alarm-editor.png", "alarms.png", "alarm-limit.png", "alarm-swiped.png",
        "night-mode-time-wheel.png", "night-mode.png", "do-not-disturb-time-wheel.png", "do-not-disturb.png", "units.png",
        "a-refused-write.png", "wristband-language.png", "pool-length-wheel.png", "pool-length.png", "heart-rate-zones.png",
        "heart-rate-zones-age-wheel.png", "sport-types.png", "new-firmware-pop-up.png", "new-firmware.png", "upgrade-with-bluetooth-off.png",
        "download-failed.png", "upgrade-failed-part-way.png", "upgrading.png", "upgrade-done.png", "older-wristband-unpair-it-first.png", "older-wristband-ready.png",
        "older-wristband-pairing-hint.png", "older-wristband-restart-bluetooth.png", "data-page-cannot-load.png",
        "data-page-steps.png", "data-page-blood-pressure.png", "data-page-heart-rate.png", "data-page-weight.png", "data-page-sleep.png",
        "a-page-s-alert.png", "picture-menu.png", "the-qr-link.png", "progress-huds.png", "alert-with-a-title.png",
        "alert-with-several-buttons.png", "pop-up.png", "value-picker.png", "wheel-picker.png", "segmented-slider.png", "table-loading.png",
        "table-without-records.png", "pull-to-refresh.png", "load-more-footer.png", "swipe-buttons.png", "waterfall-layout.png", "scale-details.png", "unbinding-refused.png", "my-devices-after-unbinding.png" };
    // Each name is searched for from just behind the last match. Other pictures may stand between
    // the expected ones, but the order must hold, and a name listed twice, such as
    // "wristband-details.png", needs two pictures because the iterator moves past each match.
    auto at = road.begin();
    for (const auto& name : expected) {
        at = std::find(at, road.end(), name);
        ASSERT_NE(at, road.end()) << name << " missing or out of order in " << testing::PrintToString(road);
        ++at;
    }
    // With Bluetooth off the search shows what it shows when it finds nothing: one picture tells both.
    EXPECT_NE(index.find("; then: The add button with the phone's Bluetooth off"), std::string::npos);
    // The index numbers each picture as its file, without gaps, and no picture follows itself.
    for (std::size_t number = 1; number <= pictures.size(); ++number) {
        const auto& picture = pictures[number - 1];
        EXPECT_EQ(std::stoul(picture.substr(0, picture.find('-'))), number) << picture;
        EXPECT_NE(index.find("<b>" + std::to_string(number) + ". "), std::string::npos) << picture;
        if (number > 1) {
            // The files are compared byte by byte, each with the one before it. The same picture
            // may appear again later in the road.
            EXPECT_NE(fileText(out / "screens" / pictures[number - 2]), fileText(out / "screens" / picture)) << picture << " repeats the picture before it";
        }
    }
    EXPECT_TRUE(std::ranges::any_of(report.steps(), [](const auto& step) { return step.name == "Screens: unbind the scale"; }));
    // What the screens set on the wristband is what its user would: alarms at their own hours,
    // the pool the user swims in, the band in the user's language.
    std::set<unsigned> alarmHours;
    // If a setting was written several times, the last one in the list is kept. If it was never
    // written, the optional stays empty, and an empty optional equals no number, so the checks
    // below fail as they should.
    std::optional<unsigned> pool, language;
    // Settings of different classes share one list; the casts pick out the three kinds of interest
    // and pass over the rest.
    for (const auto& setting : JXSimulator::writtenSettings(DemoScenario::kWristbandMac)) {
        if (auto* alarm = dynamic_cast<JXK7SettingEventRemindData*>(setting.get()))
            alarmHours.insert(alarm->hour);
        if (auto* swim = dynamic_cast<JXK7SettingSwimParamsData*>(setting.get()))
            pool = swim->length;
        if (auto* band = dynamic_cast<JXK7SettingLanguageData*>(setting.get()))
            language = band->languageCode;
    }
    // The set drops repeats, so this asks for five different hours, not just five alarms.
    EXPECT_GE(alarmHours.size(), 5u);
    EXPECT_EQ(pool, 50u);
    EXPECT_EQ(language, 0u) << "simplified Chinese, as the app speaks";
    // The data pages show weeks of the maker server's history besides what was uploaded.
    EXPECT_TRUE(std::ranges::any_of(report.steps(), [](const auto& step) { return step.detail.find("earlier records added") != std::string::npos; }));
    // The index groups the pictures by road, the scanner's among them; a plain run has no note.
    for (const char* part : { "The main road", "When things go wrong", "The rest of the UI kit", "../qr-scanner.png" })
        EXPECT_NE(index.find(part), std::string::npos) << part;
    // Both headings were found above, so this compares two real positions.
    EXPECT_LT(index.find("The main road"), index.find("When things go wrong"));
    // An absent text would also be missing from an empty file; the searches above have already
    // shown that the index was read.
    EXPECT_EQ(index.find("class=\"note\""), std::string::npos);
}

TEST_F(DemoFlow, WithoutScreensTheStoryIsTheAPIAlone)
{
    options.screens = false;
    ASSERT_TRUE(run()) << report.summaryTable();
    // Step names are compared by their beginning, as the steps that walk the screens are named
    // "Screens: ...".
    EXPECT_TRUE(std::ranges::none_of(report.steps(), [](const auto& step) { return step.name.starts_with("Screens"); }));
    EXPECT_FALSE(fs::exists(fs::path(options.outDirectory) / "screens" / "index.html"));
}

TEST_F(DemoFlow, TheStoryPassesAgainstASeparatelyStartedServer)
{
    // The server belongs to the test, so its store and its recorded requests can still be examined
    // when the demo has finished.
    MakerServer server;
    std::string error;
    ASSERT_TRUE(server.start(&error)) << error;
    useHostsOf(server);
    // The screens reach the server through the same hosts as the story; the first case walks
    // them, here they would only double the longest test.
    options.screens = false;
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
    // The fault is set before the run, so the very first login is refused with 500.
    server.faults().set("QVNewAccountAuthorize", refusal(500));
    useHostsOf(server);

    // The failure is expected to be reported as the login step, with the logout still recorded as
    // the last step. The pointer and the list are asserted first because the lines after them
    // dereference them.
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
    // A language must be one of those supported, and a size must be two numbers with nothing after
    // them and not as small as 10 × 10. An option without its value is refused too. For invalid
    // rows the remaining columns are fillers, as the loop moves on before reading them.
    const Case cases[] = {
        { {}, true, 375, 667, "zh-Hans", true },
        { { "--screen", "375x812", "--language", "uk" }, true, 375, 812, "uk", true },
        { { "--no-screens" }, true, 375, 667, "zh-Hans", false },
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
            // A refusal must come with a message, though its wording is left open.
            EXPECT_FALSE(error.empty());
            continue;
        }
        EXPECT_EQ(parsed->screenWidth, c.width);
        EXPECT_EQ(parsed->screenHeight, c.height);
        EXPECT_EQ(parsed->language, c.language);
        EXPECT_EQ(parsed->screens, c.screens);
        // Only what was asked heads the pictures' index.
        EXPECT_EQ(parsed->note().find("--screen") != std::string::npos, std::ranges::find(c.arguments, "--screen") != c.arguments.end());
        EXPECT_EQ(parsed->note().find("--language") != std::string::npos, std::ranges::find(c.arguments, "--language") != c.arguments.end());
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
    // The two hosts are accepted together, but an API host alone is refused even with a value.
    // "--out" followed by another option counts as having no value; the option is not taken as a
    // folder name. Options that are not known are refused.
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

TEST(DemoScreenBookTest, TheIndexGroupsPicturesByRoadUnderTheRunsNote)
{
    const fs::path out = fs::path(NSHomeDirectory()) / "book";
    // The ampersand in the note, and the angle brackets in a caption below, must appear escaped in
    // the HTML.
    DemoScreenBook book(out.string(), "Run with --language ru & --screen 320x568");
    // Met in this order; shown by road, each road in the order met.
    ASSERT_TRUE(book.addFile("01-kit.png", "Swipe buttons", "A swipe", DemoScreenBook::Road::Kit));
    ASSERT_TRUE(book.addFile("02-main.png", "My devices", "The list", DemoScreenBook::Road::Main));
    ASSERT_TRUE(book.addFile("03-failure.png", "Binding failed", "The server refuses <it>", DemoScreenBook::Road::Failures));
    ASSERT_TRUE(book.addFile("04-main.png", "Wristband details", "A tap", DemoScreenBook::Road::Main));
    const auto index = fileText(out / "screens" / "index.html");
    const std::vector<std::string> order { "Run with --language ru &amp; --screen 320x568", "The main road", "02-main.png", "04-main.png",
        "When things go wrong", "03-failure.png", "The server refuses &lt;it&gt;", "The rest of the UI kit", "01-kit.png" };
    // Each search starts where the last part was found, so a part that stands earlier in the page
    // counts as missing. The main road's 02 and 04 must therefore come together before 03, and 01
    // last, though it was added first.
    std::size_t at = 0;
    for (const auto& part : order) {
        const auto found = index.find(part, at);
        ASSERT_NE(found, std::string::npos) << part << " missing or out of order";
        at = found;
    }
}

TEST(DemoScreenBookTest, PicturesAreNumberedAsTheirFilesAndARepeatIsNotTakenAgain)
{
    const fs::path out = fs::path(NSHomeDirectory()) / "numbered-book";
    // The test also checks that certain files do not exist, so leftovers from an earlier run would
    // spoil it.
    fs::remove_all(out);
    DemoScreenBook book(out.string());
    auto window = UIWindow::make(UIScreen::mainScreen().bounds());
    window->setBackgroundColor(UIColor::whiteColor());
    window->makeKeyAndVisible();

    // The step set here is printed in the index with the pictures added after it, until the next
    // call changes it.
    book.setDemoStep("Screens: first road");
    ASSERT_TRUE(book.add("First", "Opened"));
    // The same picture twice in a row: one file, whose caption tells both steps.
    ASSERT_TRUE(book.add("Again", "A step that changed nothing"));
    // A picture made elsewhere takes no number from the book's own files.
    ASSERT_TRUE(book.addFile("../camera.png", "Camera", "Read a card", DemoScreenBook::Road::Main));
    book.setDemoStep("Screens: second road");
    // The change of colour makes this picture differ from the last one taken. It is the fourth
    // addition but gets number 2, as neither the repeat nor the camera picture used up a number.
    window->setBackgroundColor(UIColor::blackColor());
    ASSERT_TRUE(book.add("Second", "Turned dark"));
    // Hidden again so that this window does not stay on the shared screen for later tests.
    window->setHidden(true);

    EXPECT_TRUE(fs::exists(out / "screens" / "01-first.png"));
    EXPECT_TRUE(fs::exists(out / "screens" / "02-second.png"));
    EXPECT_FALSE(fs::exists(out / "screens" / "02-again.png"));
    EXPECT_FALSE(fs::exists(out / "screens" / "03-second.png"));
    const auto index = fileText(out / "screens" / "index.html");
    // "Again" survives only as words added to the first caption after "; then:". The camera entry
    // has no number in front of its title.
    const std::vector<std::string> order { "<b>1. First</b><i>Screens: first road</i>: Opened; then: A step that changed nothing", "<b>Camera</b><i>Screens: first road</i>",
        "<b>2. Second</b><i>Screens: second road</i>: Turned dark" };
    std::size_t at = 0;
    for (const auto& part : order) {
        const auto found = index.find(part, at);
        ASSERT_NE(found, std::string::npos) << part << " missing or out of order in " << index;
        at = found;
    }
    // The repeat must leave neither a title of its own nor a link to a file that was not written.
    EXPECT_EQ(index.find("<b>Again"), std::string::npos);
    EXPECT_EQ(index.find("again.png"), std::string::npos);
}
