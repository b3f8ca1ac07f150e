/*
 * Plays a user's story against the framework with simulated devices, from starting a server to
 * logging out. run builds the list of steps, times each one it runs and reports it; after a
 * failure it goes straight to the last. Later steps live on what earlier ones left in the members:
 * search fills m_found and the device configurations, logIn sets m_userId, and a null m_server
 * means that the maker's server is reached over HTTP. Framework calls that answer later write into
 * state that the pacer polls until it changes or the time is up.
 */
#include "DemoScenario.h"

#include "DemoListener.h"
#include "DemoScreenBook.h"
#include "DemoTexts.h"

#include "JXBluetooth/JXBloodPressureMeasurementData.h"
#include "JXBluetooth/JXCaloriesMeasurementData.h"
#include "JXBluetooth/JXDayMeasurementData.h"
#include "JXBluetooth/JXDeviceManagerProtocol.h"
#include "JXBluetooth/JXHeartRateMeasurementData.h"
#include "JXBluetooth/JXK7SettingNightModeData.h"
#include "JXBluetooth/JXK7SettingSedentaryReminderData.h"
#include "JXBluetooth/JXK7SettingUnitData.h"
#include "JXBluetooth/JXSimulator.h"
#include "JXBluetooth/JXSleepMeasurementData.h"
#include "JXBluetooth/JXSportMeasurementData.h"
#include "JXBluetooth/JXWeightMeasurementData.h"
#include "Logan/Logan.h"
#include "Logan/LoganChunkCodec.h"
#include "Logan/LoganFile.h"
#include "Logan/LoganLogger.h"
#include "NSBundle+QVBluetoothUI.h"
#include "QVBluetoothUI.h"
#include "QVBluetoothUIUIConfig.h"
#include "maker-server/Fault.h"
#include "QVBluetoothUIKit/QVWQRScannerSDK/QVWQRScannerViewController.h"
#include "QVBluetoothUIKitFoundation/UIImage/UIImage+QVWQRCode.h"
#include "QVDeviceManager/Core/QVDeviceManager.h"
#include "QVDeviceManager/Interface/DB/CoreData/QVSettingUtil.h"
#include "QVDeviceManager/Interface/DeviceManager/ota/QVWOTAUtility.h"
#include "QVDeviceManager/Interface/Model/Measurement/QVReceiveData.h"
#include "QVDeviceManager/Interface/Model/QVDevice.h"
#include "QVDeviceManager/Utils/JXLoganManager.h"
#include "QVNetwork/ServerCommunicationManager.h"
#include "avfoundation/VirtualCamera.h"
#include "dispatch/RunLoop.h"
#include "foundation/NSBundle.h"
#include "foundation/NSPathUtilities.h"
#include "dispatch/DispatchQueue.h"
#include "foundation/Data.h"
#include "foundation/NSURL.h"
#include "network/NSHTTPURLResponse.h"
#include "network/NSMutableURLRequest.h"
#include "network/NSURLSession.h"
#include "network/NSURLSessionTask.h"
#include "graphics/UIColor.h"
#include "graphics/UIGraphics.h"
#include "graphics/UIImage.h"
#include "maker-server/MakerServer.h"
#include "uikit/UIWindow.h"
#include "uikit/ViewRenderer.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// A maker's serial number: the model, the production month, and the address's last two bytes.
std::string serialNumber(const std::string& model, const std::string& mac)
{
    // "QV657-B" with an address ending in "0A:1B" becomes "QV657B" + "2406" + "0A1B". An address
    // shorter than five characters is used whole, which keeps substr within its range.
    std::string serial;
    for (char character : model) {
        if (std::isalnum(static_cast<unsigned char>(character)))
            serial += character;
    }
    serial += "2406";
    for (char character : mac.substr(mac.size() >= 5 ? mac.size() - 5 : 0)) {
        if (character != ':')
            serial += character;
    }
    return serial;
}

// The types used below are 1 for the wristbands, 2 for the scale and 3 for the blood-pressure
// monitor. Fields not set here, such as firmwareVersion and deviceId, keep the configuration's
// defaults until the caller fills them in.
JXVirtualDeviceConfig simulatedDevice(unsigned type, const char* model, const char* mac, int rssi)
{
    JXVirtualDeviceConfig config;
    config.deviceType = type;
    config.modelName = model;
    config.mac = mac;
    config.rssi = rssi;
    config.sn = serialNumber(model, mac);
    return config;
}

// A maker writes a release's notes in its users' language; the releases' own notes are Chinese.
std::string releaseNotes(const MakerFirmware& firmware, const std::string& language)
{
    struct Notes {
        const char* version;
        const char* language;
        const char* text;
    };
    static constexpr Notes kNotes[] = {
        { "V210", "zh-Hant", "心率更準；續航更長" },
        { "V210", "en", "More accurate heart rate；Longer battery life" },
        { "V210", "ko", "더 정확한 심박수；더 긴 배터리 수명" },
        { "V210", "ru", "Точнее пульс；Дольше работа от батареи" },
        { "V210", "uk", "Точніший пульс；Довша робота від батареї" },
        { "V046", "zh-Hant", "連接更穩定；支援新錶盤" },
        { "V046", "en", "A steadier connection；New watch faces" },
        { "V046", "ko", "더 안정적인 연결；새 워치 페이스" },
        { "V046", "ru", "Стабильнее соединение；Новые циферблаты" },
        { "V046", "uk", "Стабільніше з'єднання；Нові циферблати" },
    };
    // Version and language must both match. zh-Hans has no rows, so it falls through to the
    // release's own text, as does a version that is not listed.
    for (const auto& notes : kNotes)
        if (firmware.softwareVersion == notes.version && language == notes.language)
            return notes.text;
    return firmware.describe;
}


}

DemoScenario::DemoScenario(DemoOptions options, DemoPacer& pacer, DemoReport& report)
    : m_options(std::move(options))
    , m_pacer(pacer)
    , m_report(report)
    , m_listener(std::make_shared<DemoListener>())
{
    // Reads m_options, because the options parameter has been moved from by now. With screens off
    // m_book stays null, and the other methods take that as the sign that there are no screens.
    if (m_options.screens)
        m_book = std::make_unique<DemoScreenBook>(m_options.outDirectory, m_options.note());
}

DemoScenario::~DemoScenario() = default;

// Builds the list without running it; run calls the actions later, in this order. Without screens
// it holds 16 steps. With them it holds 26: ten are added, while the wristband's binding and the
// firmware upgrade go through the screens instead of direct calls. The order carries the data:
// devices are searched before they are bound, and bound before settings, measurements and upgrades
// use them.
std::vector<DemoScenario::Step> DemoScenario::steps()
{
    std::vector<Step> story {
        { "Maker server", [this] { return startServer(); } },
        { "Configure", [this] { return configure(); } },
        { "Log in", [this] { return logIn(); } },
    };
    // Adds nothing when there is no book, so calls that stand alone below need no check of their
    // own. part is copied into the action, since this local is gone by the time run calls it.
    auto screens = [&](std::string name, std::function<DemoOutcome(DemoTour&)> part) {
        if (m_book)
            story.push_back({ "Screens: " + name, [this, part] { return tourPart(part); } });
    };
    screens("device list", [](DemoTour& tour) { return tour.emptyDeviceList(); });
    screens("search failures", [](DemoTour& tour) { return tour.searchFailures(); });
    story.push_back({ "Search", [this] { return search(); } });
    // Both ways have to leave the wristband bound, as the steps after it look it up by its
    // address.
    if (m_book)
        screens("add the wristband", [](DemoTour& tour) { return tour.addDevice(kWristbandMac, "Wristband", true); });
    else
        story.push_back({ "Bind wristband", [this] { return bindWristband(); } });
    story.insert(story.end(), {
        { "Bind scale", [this] { return bindWithoutCode(kScaleMac); } },
        { "Bind blood-pressure monitor", [this] { return bindMonitor(); } },
    });
    screens("add a second wristband", [this](DemoTour& tour) {
        // search registered this configuration and gave it its id. Switching the device on only
        // here keeps it out of the earlier searches.
        if (!JXSimulator::addDevice(m_secondWristband))
            return DemoOutcome { false, "the second wristband could not be switched on" };
        return tour.addDevice(kSecondWristbandMac, "Second wristband", false, true);
    });
    story.insert(story.end(), {
        { "Bound devices", [this] { return listBoundDevices(); } },
        { "Active wristband", [this] { return makeActive(); } },
    });
    screens("devices and details", [](DemoTour& tour) { return tour.devicesAndDetail(kWristbandMac, kMonitorMac); });
    screens("settings", [](DemoTour& tour) { return tour.settings(kWristbandMac); });
    screens("settings the host opens", [](DemoTour& tour) { return tour.hostOpenedSettings(kWristbandMac); });
    story.insert(story.end(), {
        { "Settings", [this] { return writeSettings(); } },
        { "Measurements", [this] { return receiveMeasurements(); } },
        { "Sync", [this] { return sync(); } },
    });
    if (m_book) {
        screens("firmware upgrade", [this](DemoTour& tour) {
            std::string error;
            if (!releaseFirmware(kNewFirmware, &error))
                return DemoOutcome { false, error };
            return tour.upgradeFirmware(kWristbandMac, kNewFirmware.softwareVersion);
        });
        screens("an older wristband's upgrade", [this](DemoTour& tour) {
            std::string error;
            // bindOlderBand answers with an empty string when all went well, so any text means a
            // failure.
            if (auto failure = bindOlderBand(); !failure.empty())
                return DemoOutcome { false, failure };
            if (!releaseFirmware(kOlderBandFirmware, &error))
                return DemoOutcome { false, error };
            auto upgraded = tour.upgradeOlderBand(kOlderBandMac, kOlderBandFirmware.softwareVersion);
            if (!upgraded.passed)
                return upgraded;
            // The older band restarted on its own; the user's everyday wristband counts the steps again.
            auto kept = makeActive();
            // The step passes only if the everyday wristband became active again; the detail tells
            // of the upgrade on success and of the activation otherwise.
            return DemoOutcome { kept.passed, kept.passed ? upgraded.detail : kept.detail };
        });
    } else {
        story.push_back({ "Firmware upgrade", [this] { return upgradeFirmware(); } });
    }
    story.insert(story.end(), {
        { "Upload logs", [this] { return uploadLogs(); } },
        { "Scan QR code", [this] { return scanQRCode(); } },
    });
    screens("data pages", [](DemoTour& tour) { return tour.dataPages(); });
    screens("the rest of the UI kit", [](DemoTour& tour) { return tour.uiKit(); });
    screens("unbind the scale", [](DemoTour& tour) { return tour.unbind(kScaleMac); });
    story.push_back({ "Log out", [this] { return logOut(); } });
    return story;
}

DemoOutcome DemoScenario::tourPart(const std::function<DemoOutcome(DemoTour&)>& part)
{
    // Made at the first screen step and kept, so that the steps share one tour. Dereferencing
    // m_book relies on steps adding such an action only when there is a book. The callback holds a
    // plain pointer to this scenario, so the tour must not outlive it.
    if (!m_tour)
        m_tour = std::make_unique<DemoTour>(m_pacer, *m_book, CGSize { m_options.screenWidth, m_options.screenHeight },
            [this](const std::string& request, const std::string& kind) { return failNext(request, kind); });
    auto outcome = part(*m_tour);
    return { outcome.passed, outcome.detail };
}

bool DemoScenario::run()
{
    std::error_code ignored;
    // The directory has to be there before the first step, which names a file in it for the
    // server's record. One that exists already is no error.
    fs::create_directories(m_options.outDirectory, ignored);
    auto story = steps();
    m_report.begin(static_cast<int>(story.size()));
    bool failed = false;
    for (auto& step : story) {
        // Logging out always runs, so a failed run still leaves the store closed.
        if (failed && &step != &story.back())
            continue;
        // Real time: what the person running the demo waits.
        auto started = std::chrono::steady_clock::now();
        if (m_book)
            m_book->setDemoStep(step.name);
        DemoOutcome outcome = step.action();
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        // A skipped step is not reported, so after a failure the report can hold fewer steps than
        // the story.
        m_report.add({ step.name, outcome.passed, outcome.detail, seconds });
        failed = failed || !outcome.passed;
    }
    // Runs after a failure too, so the log and the summary of a broken-off run are there to read.
    writeOutputs();
    return m_report.allPassed() && m_report.steps().size() == story.size();
}

// Either points the framework at the given hosts or starts a server of the demo's own. m_server
// stays null in the first case, and failNext, releaseFirmware and registerAtFactory go by that to
// choose between a direct call and an HTTP request.
DemoOutcome DemoScenario::startServer()
{
    if (!m_options.usesOwnServer()) {
        // The last argument, 1, lets a given value replace one already in the environment.
        for (const auto& [name, value] : m_options.hosts)
            ::setenv(name.c_str(), value.c_str(), 1);
        if (!m_options.caFile.empty())
            ::setenv("QV_CA_FILE", m_options.caFile.c_str(), 1);
        std::vector<std::string> hosts;
        for (const auto& [name, value] : m_options.hosts)
            hosts.push_back(name + "=" + value);
        return { true, "using " + joined(hosts) };
    }
    MakerServer::Options options;
    options.recordFile = (fs::path(m_options.outDirectory) / "requests.jsonl").string();
    std::error_code ignored;
    // The record of an earlier run in the same directory is removed before the server starts; a
    // missing file is no error.
    fs::remove(options.recordFile, ignored);
    m_server = std::make_unique<MakerServer>(options);
    std::string error;
    if (!m_server->start(&error))
        return { false, "the maker server did not start: " + error };
    m_server->exportEnvironment();
    return { true, m_server->httpsUrl() + " (HTTPS, test CA " + m_server->caFile() + ")" };
}

bool DemoScenario::failNext(const std::string& request, const std::string& kind)
{
    // times is 1, so the fault is meant for a single request. code and msg are filled in whichever
    // kind is asked for.
    const nlohmann::json fault { { "name", request }, { "kind", kind }, { "times", 1 }, { "code", 500 }, { "msg", demoText("Server busy, try again later") } };
    if (m_server) {
        std::string problem;
        auto made = Fault::fromJson(fault, problem);
        if (!made)
            return false;
        m_server->faults().set(request, *made);
        return true;
    }
    std::string error;
    // The reason is dropped here; the caller learns only that no fault was set.
    return makerControl("/faults", fault, &error).has_value();
}

DemoOutcome DemoScenario::configure()
{
    // The language is chosen before the framework is started. The listener is added in this step
    // as well, so it is in place before the story binds its first device.
    QVBluetoothUIUIConfig::defaultConfig().setLanguageCode(m_options.language);
    auto config = std::make_shared<QVBluetoothUIConfig>();
    config->appKey = "qvdemo-app-key";
    config->appSecret = "qvdemo-app-secret";
    config->tn = "qvdemo";
    QVBluetoothUI::initWithConfig(config);
    QVBluetoothUI::addDelegate(m_listener);
    auto hub = QVDeviceManager::shareInstance();
    if (!m_pacer.waitFor([&] { return hub->isBluetoothEnabled(); }, 5))
        return { false, "Bluetooth did not come on" };
    return { true, "app key " + config->appKey + ", tenant " + config->tn + ", framework " + QVBluetoothUI::version() + ", language "
            + m_options.language + ", Bluetooth on" };
}

DemoOutcome DemoScenario::logIn()
{
    // -1 means no answer yet, 0 refused and 1 accepted. The value is shared with the callback, so
    // an answer that comes after the 30 seconds still has somewhere to write. Other steps below
    // use the same pattern, some with an empty optional in place of -1.
    auto outcome = std::make_shared<std::atomic<int>>(-1);
    QVBluetoothUI::loginWithAssociatedId(kAssociatedId, [outcome](bool success) { *outcome = success ? 1 : 0; });
    if (!m_pacer.waitFor([&] { return *outcome >= 0; }, 30))
        return { false, "no answer from the account service" };
    if (*outcome == 0)
        return { false, "the account service gave no access token" };
    auto hub = QVDeviceManager::shareInstance();
    // The account's answer and the hub's own user are waited for separately. Only when the hub
    // knows the user is the id kept in m_userId, which the history request and the log upload
    // need.
    if (!m_pacer.waitFor([&] { return hub->currentUserId().has_value(); }, 5))
        return { false, "the device hub did not log the user in" };
    m_userId = *hub->currentUserId();
    return { true, std::string("associated id ") + kAssociatedId + " is user " + m_userId };
}

// Registers four devices with the maker's server but switches on only two, then searches for
// those. The monitor and the second wristband stay in members together with their ids, ready for
// later steps to switch on. m_found, keyed by address, is where the direct bindings take their
// devices from; a device reported twice keeps one entry.
DemoOutcome DemoScenario::search()
{
    auto wristband = simulatedDevice(1, "QV657-B", kWristbandMac, -55);
    wristband.firmwareVersion = "V206";
    m_monitor = simulatedDevice(3, "QV812-B", kMonitorMac, -70);
    m_secondWristband = simulatedDevice(1, "QV657-B", kSecondWristbandMac, -58);
    // The maker registered the wristbands and the monitor at the factory: its server knows
    // them, and each carries the id it was given.
    struct FactoryDevice {
        // A pointer, so that the id given by the server lands in the original configuration and
        // not in a copy.
        JXVirtualDeviceConfig* config;
        const char* name;
        const char* productTypeCode;
    };
    for (const auto& [config, name, productTypeCode] : { FactoryDevice { &wristband, "QV Rondel Plus", "4" },
             FactoryDevice { &m_monitor, "QV Blood Pressure Monitor B1", "8" }, FactoryDevice { &m_secondWristband, "QV Rondel Plus", "4" } }) {
        std::string error;
        auto id = registerAtFactory(*config, name, productTypeCode, &error);
        if (!id)
            return { false, "the maker's server did not register " + config->mac + ": " + error };
        // The wristband's id has to be in place before addDevice takes its configuration below.
        config->deviceId = *id;
    }
    // The scale was made too, but comes without its id: its binding applies for it.
    auto scale = simulatedDevice(2, "QV318-C", kScaleMac, -63);
    std::string error;
    if (!registerAtFactory(scale, "QV318-C", "2", &error))
        return { false, "the maker's server did not register " + scale.mac + ": " + error };
    // The wristband and the scale are at hand; the others come later.
    JXSimulator::addDevice(wristband);
    JXSimulator::addDevice(scale);
    auto hub = QVDeviceManager::shareInstance();
    hub->searchDeviceBlock([this](const std::shared_ptr<QVDevice>& device, int) {
        if (device)
            m_found[device->mac()] = device;
    });
    // The result is not looked at: the check for the two addresses below decides, which also
    // covers a count of 2 reached with some other device.
    m_pacer.waitFor([&] { return m_found.size() >= 2; }, 10);
    // A little longer, as a screen would, for late answers.
    m_pacer.pause(1);
    hub->stopSearchDevice();
    if (!m_found.contains(kWristbandMac) || !m_found.contains(kScaleMac))
        return { false, "found " + std::to_string(m_found.size()) + " of the 2 simulated devices at hand" };
    std::vector<std::shared_ptr<QVDevice>> found;
    for (const auto& [mac, device] : m_found)
        found.push_back(device);
    // Strongest signal first, so -55 comes before -63; a device without a reading counts as -200
    // and goes last.
    std::ranges::sort(found, std::greater<>(), [](const auto& device) { return device->rssi().value_or(-200); });
    std::vector<std::string> lines;
    for (const auto& device : found)
        lines.push_back(device->name() + " " + device->mac() + " (" + std::to_string(device->rssi().value_or(0)) + " dBm)");
    return { true, "found " + joined(lines) };
}

// Binds one device and returns what was heard and typed, in order. After starting the pairing it
// goes through the listener's bind events until one says Bound or Failed. Any other state is
// treated as a request for a code, which codeFor supplies by attempt number, counted from 0.
// endState comes out as Bound or Failed, or empty when no new event came for 20 seconds. The
// device must be in m_found, as at throws otherwise.
std::vector<std::string> DemoScenario::pair(const std::string& mac, const std::function<std::optional<std::string>(int attempt)>& codeFor,
    std::optional<QVDeviceBindState>* endState)
{
    auto hub = QVDeviceManager::shareInstance();
    auto device = m_found.at(mac);
    // handled counts from the start of the listener's list, so the events of an earlier binding
    // have to go before this one starts.
    m_listener->clearBindEvents();
    hub->pairDevice(device);
    std::vector<std::string> heard;
    std::size_t handled = 0;
    int attempt = 0;
    endState->reset();
    while (!*endState) {
        if (!m_pacer.waitFor([&] { return m_listener->bindEvents().size() > handled; }, 20)) {
            heard.push_back("no answer");
            break;
        }
        auto events = m_listener->bindEvents();
        // events is a copy. What arrives while it is worked through is picked up by the next round
        // of the outer loop, because handled is then smaller than the list's new size.
        for (; handled < events.size() && !*endState; ++handled) {
            const auto& event = events[handled];
            if (event.state == QVDeviceBindState::Bound || event.state == QVDeviceBindState::Failed) {
                *endState = event.state;
                heard.push_back(event.state == QVDeviceBindState::Bound ? "bound" : "failed (" + std::to_string(event.code) + " " + event.message + ")");
                continue;
            }
            heard.push_back(event.state == QVDeviceBindState::RandomCodeWrong ? "code refused" : "code asked");
            auto code = codeFor(attempt++);
            // Having no code to give ends the binding as failed at once, without waiting for the
            // device to give up.
            if (!code) {
                heard.push_back("no code to type");
                *endState = QVDeviceBindState::Failed;
                continue;
            }
            hub->inputCode(*code, device);
            heard.push_back("typed " + *code);
        }
    }
    return heard;
}

DemoOutcome DemoScenario::bindWristband()
{
    // The user first mistypes the code the wristband shows, then types it right.
    std::optional<QVDeviceBindState> end;
    auto heard = pair(
        kWristbandMac,
        [](int attempt) -> std::optional<std::string> {
            auto shown = JXSimulator::randomCode(kWristbandMac);
            // Attempt 0 gets a wrong code and attempt 1 the right one. A third request gets none,
            // which pair turns into a failure.
            if (!shown || attempt > 1)
                return std::nullopt;
            if (attempt == 1)
                return shown;
            // Reversing gives a wrong code of the same length: "1234" becomes "4321". A code that
            // reads the same both ways, such as "1221", would still be right, so it gets a 0 added
            // and becomes "12210".
            std::string wrong(shown->rbegin(), shown->rend());
            return wrong == *shown ? wrong + "0" : wrong;
        },
        &end);
    return { end == QVDeviceBindState::Bound, joined(heard, " → ") };
}

// Needs search to have run, which fills m_monitor and has it registered. The monitor gets a search
// of its own because pair takes the device from m_found.
DemoOutcome DemoScenario::bindMonitor()
{
    // Switched on only now: the search finds it alone.
    JXSimulator::addDevice(m_monitor);
    auto hub = QVDeviceManager::shareInstance();
    hub->searchDeviceBlock([this](const std::shared_ptr<QVDevice>& device, int) {
        if (device)
            m_found[device->mac()] = device;
    });
    m_pacer.waitFor([&] { return m_found.contains(kMonitorMac); }, 10);
    hub->stopSearchDevice();
    if (!m_found.contains(kMonitorMac))
        return { false, "the monitor did not answer the search" };
    return bindWithoutCode(kMonitorMac);
}

DemoOutcome DemoScenario::bindWithoutCode(const std::string& mac)
{
    std::optional<QVDeviceBindState> end;
    // No code is supplied, so a device that asks for one makes the binding fail.
    auto heard = pair(mac, [](int) { return std::optional<std::string>(); }, &end);
    auto deviceId = JXSimulator::registeredDeviceId(mac);
    std::string detail = joined(heard, " → ");
    if (deviceId)
        detail += ", registered as " + *deviceId;
    return { end == QVDeviceBindState::Bound, detail };
}

DemoOutcome DemoScenario::listBoundDevices()
{
    auto bound = QVDeviceManager::shareInstance()->getBoundDevices();
    if (!bound)
        return { false, "no user is logged in" };
    std::vector<std::string> names;
    for (const auto& device : *bound)
        names.push_back(device->name() + " " + device->mac() + " id " + device->id().value_or("-"));
    // The second wristband is expected only with screens, since only that story binds it.
    std::vector<std::string> expected { kWristbandMac, kScaleMac, kMonitorMac };
    if (m_book)
        expected.push_back(kSecondWristbandMac);
    // Each expected address must be in the store; further devices there do not change the result.
    bool all = std::ranges::all_of(expected, [&](const std::string& mac) {
        return std::ranges::any_of(*bound, [&](const auto& device) { return device->mac() == mac; });
    });
    return { all, std::to_string(bound->size()) + " bound" + (names.empty() ? "" : ": " + joined(names)) };
}

// Makes the everyday wristband the active one and checks it twice: by the server's code 200, and
// by asking the hub which band is active now. It runs after the bindings and, with screens, again
// after the older band's upgrade. The wristband must be in m_found.
DemoOutcome DemoScenario::makeActive()
{
    auto hub = QVDeviceManager::shareInstance();
    auto wristband = m_found.at(kWristbandMac);
    auto stored = hub->getBoundBandDevices();
    std::optional<std::string> deviceId;
    // The id is taken from the hub's stored bands; it stays empty when the wristband is not among
    // them.
    for (const auto& device : stored.value_or(std::vector<std::shared_ptr<QVDevice>> {})) {
        if (device->mac() == kWristbandMac)
            deviceId = device->id();
    }
    auto answer = std::make_shared<std::optional<std::pair<int, std::string>>>();
    hub->setActiveDevice(deviceId, [answer](int code, const std::string& msg) { *answer = std::make_pair(code, msg); });
    if (!m_pacer.waitFor([&] { return answer->has_value(); }, 30))
        return { false, "the server did not answer" };
    auto [code, message] = **answer;
    if (code != 200)
        return { false, "the server answered " + std::to_string(code) + " " + message };
    auto active = hub->getActivityDevice();
    if (!active || active->mac() != kWristbandMac)
        return { false, "the server agreed but the hub's active wristband is " + (active ? active->mac() : std::string("none")) };
    auto monitored = JXSimulator::monitoredMacs();
    return { true, active->name() + " " + active->mac() + " is active; monitored: " + joined(monitored) };
}

// Puts a release on the maker's server for a later firmware check to find. The notes are replaced
// on a copy, so the given release stays as it is. error must not be null, as it is written on
// failure.
bool DemoScenario::releaseFirmware(const MakerFirmware& original, std::string* error)
{
    constexpr std::size_t kImageSize = 64 * 1024;
    MakerFirmware firmware = original;
    firmware.describe = releaseNotes(original, m_options.language);
    if (m_server) {
        std::string image(kImageSize, '\0');
        // Fills the image with a repeatable pattern instead of zeros: byte 0 is 7, byte 1 is 38,
        // and byte 9 would be 286, which is cut to 30.
        for (std::size_t index = 0; index < image.size(); ++index)
            image[index] = static_cast<char>(index * 31 + 7);
        if (!m_server->addFirmware(firmware, image)) {
            *error = "the maker's server took no firmware release";
            return false;
        }
        return true;
    }
    // A server reached over HTTP is told only the image's size, 65536 bytes; the pattern above is
    // not sent.
    const nlohmann::json body { { "model", firmware.model }, { "softwareVersion", firmware.softwareVersion }, { "describe", firmware.describe },
        { "fileName", firmware.fileName }, { "size", kImageSize } };
    if (makerControl("/firmware", body, error))
        return true;
    *error = "the maker's server took no firmware release: " + *error;
    return false;
}

// Registers, switches on, finds and binds the older band, and returns an empty string or the
// reason it stopped. As in search, the id is set before addDevice takes the configuration.
std::string DemoScenario::bindOlderBand()
{
    auto band = simulatedDevice(1, "QV608", kOlderBandMac, -60);
    band.firmwareVersion = "V040";
    std::string error;
    auto id = registerAtFactory(band, "QV Rondel", "4", &error);
    if (!id)
        return "the maker's server did not register the older wristband: " + error;
    band.deviceId = *id;
    if (!JXSimulator::addDevice(band))
        return "the older wristband could not be switched on";
    auto hub = QVDeviceManager::shareInstance();
    hub->searchDeviceBlock([this](const std::shared_ptr<QVDevice>& device, int) {
        if (device)
            m_found[device->mac()] = device;
    });
    m_pacer.waitFor([&] { return m_found.contains(kOlderBandMac); }, 10);
    hub->stopSearchDevice();
    if (!m_found.contains(kOlderBandMac))
        return "the older wristband did not answer the search";
    std::optional<QVDeviceBindState> end;
    // Types the shown code at each request, with no mistake first as in bindWristband. If the
    // simulator has no code to show, pair ends as failed.
    auto heard = pair(kOlderBandMac, [](int) { return JXSimulator::randomCode(kOlderBandMac); }, &end);
    if (end != QVDeviceBindState::Bound)
        return "the older wristband was not bound: " + joined(heard, " → ");
    // Being bound is not enough here: the band must also turn up among the monitored addresses
    // within 10 seconds, which is taken as being kept connected.
    auto connected = [] {
        const auto monitored = JXSimulator::monitoredMacs();
        return std::ranges::find(monitored, std::string(kOlderBandMac)) != monitored.end();
    };
    if (!m_pacer.waitFor(connected, 10))
        return "the older wristband was bound but is not kept connected";
    return {};
}

// Stores the device's factory row, directly or over HTTP, and returns the id the server gave it.
// The row is filled from the configuration, so what belongs in it has to be set before the call,
// as search does with the wristband's version "V206".
std::optional<std::string> DemoScenario::registerAtFactory(const JXVirtualDeviceConfig& device, const std::string& name,
    const std::string& productTypeCode, std::string* error)
{
    const nlohmann::json factoryRow { { "mac", device.mac }, { "name", name }, { "broadcastId", "" }, { "productTypeCode", productTypeCode },
        { "model", device.modelName }, { "qrcode", "QR-" + device.mac }, { "sn", device.sn }, { "softwareVersion", device.firmwareVersion },
        { "hardwareVersion", device.hardwareVersion } };
    auto row = m_server ? std::optional(m_server->store().putDevice(factoryRow)) : makerControl("/devices", factoryRow, error);
    if (!row)
        return std::nullopt;
    // Only a string id is accepted; get<std::string>() would throw on another type.
    if (!row->contains("id") || !(*row)["id"].is_string()) {
        *error = "no id in the reply";
        return std::nullopt;
    }
    return (*row)["id"].get<std::string>();
}

// Posts a JSON body to the maker server's control path and waits up to 30 seconds for the answer.
// The address is the value of QV_API_HOST followed by "/__control" and the path, so that variable
// must be set by then. Anything but status 200 with valid JSON gives nullopt and a reason in
// error, which must not be null.
std::optional<nlohmann::json> DemoScenario::makerControl(const std::string& path, const nlohmann::json& body, std::string* error)
{
    const char* apiHost = std::getenv("QV_API_HOST");
    auto url = NSURL::URLWithString(std::string(apiHost ? apiHost : "") + "/__control" + path);
    if (!apiHost || !url) {
        *error = "no API host";
        return std::nullopt;
    }
    NSMutableURLRequest request(*url);
    request.setHTTPMethod("POST");
    request.setValue("application/json", "Content-Type");
    request.setHTTPBody(Data::dataWithString(body.dump()));
    struct Answer {
        std::optional<Data> data;
        int status { 0 };
        std::string error;
        bool done { false };
    };
    // Shared with the completion block, so a reply that arrives after the wait has given up writes
    // into memory that is still there.
    auto answer = std::make_shared<Answer>();
    auto task = NSURLSession::sharedSession()->dataTaskWithRequest(request,
        [answer](std::optional<Data> data, std::shared_ptr<NSHTTPURLResponse> response, std::shared_ptr<NSError> failure) {
            // Handed to the main queue, where the pacer looks.
            DispatchQueue::main()->async([answer, data = std::move(data), status = response ? response->statusCode() : 0,
                                             message = failure ? failure->description() : std::string()] {
                answer->data = data;
                answer->status = static_cast<int>(status);
                answer->error = message;
                answer->done = true;
            });
        });
    task->resume();
    if (!m_pacer.waitFor([&] { return answer->done; }, 30)) {
        task->cancel();
        *error = "no answer";
        return std::nullopt;
    }
    // Without a response the status is 0. The failure's own description is preferred; a text such
    // as "HTTP 500" is used when there is none.
    if (answer->status != 200 || !answer->data) {
        *error = answer->error.empty() ? "HTTP " + std::to_string(answer->status) : answer->error;
        return std::nullopt;
    }
    // The false turns exceptions off, so broken JSON comes back as a discarded value that can be
    // tested.
    auto reply = nlohmann::json::parse(answer->data->view(), nullptr, false);
    if (reply.is_discarded()) {
        *error = "a reply that is not JSON";
        return std::nullopt;
    }
    return reply;
}

std::shared_ptr<QVDevice> DemoScenario::boundDevice(const std::string& mac) const
{
    // Asks the hub anew at each call, so the device found is the one stored at that moment. When
    // the hub gives no list, it is treated as empty and the answer is null.
    for (const auto& device : QVDeviceManager::shareInstance()->getBoundDevices().value_or(std::vector<std::shared_ptr<QVDevice>> {})) {
        if (device->mac() == mac)
            return device;
    }
    return nullptr;
}

// Sends three settings one at a time and checks each before the next: the wristband answered, it
// answered 0, and what the hub stored reads back as the same JSON. The first one that fails ends
// the step and is named in the detail.
DemoOutcome DemoScenario::writeSettings()
{
    auto hub = QVDeviceManager::shareInstance();
    auto wristband = boundDevice(kWristbandMac);
    if (!wristband || !wristband->id())
        return { false, "the wristband is not bound" };
    auto night = std::make_shared<JXK7SettingNightModeData>();
    night->enable = true;
    night->startHour = 22;
    night->endHour = 7;
    auto units = std::make_shared<JXK7SettingUnitData>();
    units->unit = 1;
    auto sedentary = std::make_shared<JXK7SettingSedentaryReminderData>();
    sedentary->enable = true;
    sedentary->startHour = 9;
    sedentary->endHour = 18;
    sedentary->eachTimeAlert = 60;
    sedentary->repeatFlag = 0x1f;
    // The labels repeat in words the values set above, so the two have to be changed together.
    const std::vector<std::pair<std::string, std::shared_ptr<JXK7SettingData>>> settings {
        { "night mode 22:00-07:00", night },
        { "imperial units", units },
        { "sedentary reminder 09:00-18:00 every 60 min", sedentary },
    };
    std::vector<std::string> done;
    for (const auto& [label, setting] : settings) {
        auto result = std::make_shared<std::optional<int>>();
        hub->sendData(setting, wristband, [result](JXWriteResult value, const std::shared_ptr<NSObject>&) { *result = static_cast<int>(value); });
        if (!m_pacer.waitFor([&] { return result->has_value(); }, 10))
            return { false, label + ": the wristband did not answer" };
        if (**result != 0)
            return { false, label + ": the wristband refused it with " + std::to_string(**result) };
        auto stored = hub->getSettingDataWithDeviceId(*wristband->id(), setting->settingType());
        // Points into stored, which therefore has to stay a named variable. A stored result of
        // another kind gives a null pointer, and the setting it points to may be null too; both
        // count as a difference.
        auto* readBack = std::get_if<QVSettingUtil::Setting>(&stored);
        if (!readBack || !*readBack || (*readBack)->toJSON() != setting->toJSON())
            return { false, label + ": written, but what is stored differs" };
        done.push_back(label);
    }
    return { true, joined(done) + ": written to the wristband, stored and read back" };
}

DemoOutcome DemoScenario::receiveMeasurements()
{
    // Today's activity in four quarter-hours, last night's sleep, a heart-rate series, a run
    // with its heart rate and calories, a weighing and a blood-pressure reading.
    auto now = static_cast<std::int64_t>(RunLoop::main().now());
    auto activity = std::make_shared<JXDayMeasurementData>();
    // The four entries are timed 3600, 2700, 1800 and 900 seconds before now, so the last
    // quarter-hour ends now. Their first numbers are 400, 550, 700 and 850.
    for (int quarter = 0; quarter < 4; ++quarter)
        activity->contentDatas.push_back({ 400 + 150 * quarter, 15.5 + quarter, static_cast<unsigned>(300 + 100 * quarter), now - 3600 + 900 * quarter });
    auto sleep = std::make_shared<JXSleepMeasurementData>();
    sleep->levelSet = { 1, 2, 2, 3, 3, 2, 1, 2, 3, 1 };
    sleep->utc = now - 8 * 3600;
    sleep->utcOffset = 60;
    auto heart = std::make_shared<JXHeartRateMeasurementData>();
    heart->heartRates = { 68, 71, 75, 73, 70 };
    heart->utc = now - 300;
    heart->utcOffset = 60;
    auto run = std::make_shared<JXSportMeasurementData>();
    run->sportMode = 1;
    run->start = now - 2 * 3600;
    // The run began 7200 seconds before now and ended 5400 before now. sportTime repeats its
    // length of 1800, and the heart-rate and calorie series below take run->start as their time,
    // so they fall together with the run.
    run->end = run->start + 1800;
    run->sportTime = 1800;
    run->calories = 210;
    run->maxHr = 168;
    run->avgHr = 142;
    run->distance = 5000;
    run->step = 6000;
    auto runHeart = std::make_shared<JXHeartRateMeasurementData>(JXMeasurementDataType::SportModeHeartRate);
    runHeart->heartRates = { 128, 141, 150, 146 };
    runHeart->utc = run->start;
    runHeart->utcOffset = 60;
    auto runCalories = std::make_shared<JXCaloriesMeasurementData>(JXMeasurementDataType::SportModeCalories);
    runCalories->calories = { 6, 7, 7, 8 };
    runCalories->utc = run->start;
    runCalories->utcOffset = 60;
    runCalories->sportMode = 1;
    auto weight = std::make_shared<JXWeightMeasurementData>();
    weight->utc = now - 60;
    weight->weightValue = 68.4;
    weight->impedanceValue = 512;
    // Taken from the simulated scale, so the weighing carries the user number it holds; 0 when it
    // has none.
    weight->userNumber = JXSimulator::userNumber(kScaleMac).value_or(0);
    auto pressure = std::make_shared<JXBloodPressureMeasurementData>();
    pressure->utc = now - 30;
    pressure->systolic = 118;
    pressure->diastolic = 76;
    pressure->pulseRate = 64;
    pressure->userID = 1;
    // Each device sends its own records: six sets from the wristband, one from the scale and one
    // from the monitor.
    JXSimulator::pushMeasurements(kWristbandMac, { activity, sleep, heart, run, runHeart, runCalories });
    JXSimulator::pushMeasurements(kScaleMac, { weight });
    JXSimulator::pushMeasurements(kMonitorMac, { pressure });

    struct Kind {
        QVMeasurementDataType type;
        const char* name;
        // What the server files the records under.
        const char* request;
    };
    const Kind kinds[] = {
        { QVMeasurementDataType::Steps, "steps", "QVUploadBraceletStep" },
        { QVMeasurementDataType::Sleep, "sleep", "QVUploadBraceletSleep" },
        { QVMeasurementDataType::HeartRate, "heart rate", "QVSyncHeartRate" },
        { QVMeasurementDataType::Sport, "sport", "QVUploadRunRecord" },
        { QVMeasurementDataType::SportHeartRate, "sport heart rate", "QVSyncSportHeartRate" },
        { QVMeasurementDataType::SportCalories, "sport calories", "QVSyncRunCalories" },
        { QVMeasurementDataType::Weight, "weight", "QVUploadBtDeviceWeight" },
        { QVMeasurementDataType::BloodPressure, "blood pressure", "QVUploadBpData" },
    };
    // Adds up the listener's uploads by type, so two uploads of 3 and 2 records count as 5. It is
    // worked out anew at each call, because the listener's list grows while the demo waits.
    auto typesHeard = [&] {
        std::map<unsigned, std::size_t> records;
        for (const auto& upload : m_listener->uploads())
            records[upload.dataType] += upload.records;
        return records;
    };
    // Ends once each kind has been heard of at least once. The counts are taken again afterwards,
    // so when the 60 seconds run out the detail still shows which kinds came and which stand at 0.
    bool all = m_pacer.waitFor(
        [&] {
            auto heard = typesHeard();
            return std::ranges::all_of(kinds, [&](const Kind& kind) { return heard.contains(static_cast<unsigned>(kind.type)); });
        },
        60);
    auto heard = typesHeard();
    std::vector<std::string> parts;
    std::vector<std::string> missingOnServer;
    for (const auto& kind : kinds) {
        auto type = static_cast<unsigned>(kind.type);
        parts.push_back(std::to_string(heard.contains(type) ? heard.at(type) : 0) + " " + kind.name);
        // Only the demo's own server lets the step look into its store; with given hosts the
        // listener's uploads have to do.
        if (m_server && m_server->store().measurements(kind.request).empty())
            missingOnServer.push_back(kind.name);
    }
    std::string detail = "uploaded " + joined(parts);
    if (m_server)
        detail += missingOnServer.empty() ? "; the server holds every kind" : "; the server lacks " + joined(missingOnServer);
    // The weeks before the demo, as a user who has worn the devices a while has them: the
    // data pages show them beside what was just uploaded.
    std::string error;
    auto wristband = boundDevice(kWristbandMac);
    // Goes over HTTP even when the server is the demo's own. An empty m_userId would be sent as 0,
    // and a wristband that is not bound as an empty device id.
    auto history = makerControl("/sample-records",
        { { "userId", std::strtoll(m_userId.c_str(), nullptr, 10) }, { "deviceId", wristband && wristband->id() ? *wristband->id() : std::string() } }, &error);
    // Kept in a named variable, since items() only refers to the object it walks. Without a reply
    // this is an empty object and the sum stays 0; entries that are not unsigned numbers add
    // nothing.
    const nlohmann::json counts = history.value_or(nlohmann::json::object());
    std::size_t earlier = 0;
    for (const auto& [name, count] : counts.items())
        earlier += count.is_number_unsigned() ? count.get<std::size_t>() : 0;
    detail += history ? "; " + std::to_string(earlier) + " earlier records added to the user's history" : "; no earlier history: " + error;
    // All three are needed: every kind heard, nothing lacking in the server's store, and the
    // earlier records added.
    return { all && missingOnServer.empty() && history.has_value(), detail };
}

DemoOutcome DemoScenario::sync()
{
    auto hub = QVDeviceManager::shareInstance();
    using Answer = std::optional<std::pair<int, std::string>>;
    auto pushed = std::make_shared<Answer>();
    auto pulled = std::make_shared<Answer>();
    // The push has to be answered before the pull starts, so that what the server sends back can
    // already include what was pushed.
    hub->syncToServerCompletion([pushed](int code, const std::string& msg) { *pushed = std::make_pair(code, msg); });
    if (!m_pacer.waitFor([&] { return pushed->has_value(); }, 30))
        return { false, "the push got no answer" };
    hub->syncFromServerCompletion([pulled](int code, const std::string& msg) { *pulled = std::make_pair(code, msg); });
    if (!m_pacer.waitFor([&] { return pulled->has_value(); }, 30))
        return { false, "the pull got no answer" };
    // Gives the code alone, as "200", or with its message, as "500 busy". It reads through the
    // optional, so it is called only after both waits have succeeded.
    auto describe = [](const Answer& answer) { return std::to_string(answer->first) + (answer->second.empty() ? "" : " " + answer->second); };
    bool passed = (*pushed)->first == 200 && (*pulled)->first == 200;
    auto bound = hub->getBoundDevices().value_or(std::vector<std::shared_ptr<QVDevice>> {});
    return { passed, "push answered " + describe(*pushed) + ", pull answered " + describe(*pulled) + ", " + std::to_string(bound.size())
            + " devices in the store" };
}

// The upgrade without screens: release, check, download and install, each waiting for the one
// before. It needs the wristband both bound and connected, and stops at the first part that fails.
DemoOutcome DemoScenario::upgradeFirmware()
{
    auto hub = QVDeviceManager::shareInstance();
    auto wristband = boundDevice(kWristbandMac);
    if (!wristband || !wristband->id())
        return { false, "the wristband is not bound" };
    auto deviceId = *wristband->id();
    // The versions come from the device itself once it is connected.
    auto connected = hub->jxDeviceManager()->deviceWithMac(kWristbandMac);
    if (!connected)
        return { false, "the wristband is not connected" };
    // A second device object made from the live connection; it fills in a software version,
    // hardware version or model that the stored one lacks.
    auto live = QVDevice::initWithBlueDevice(connected);
    auto before = wristband->softwareVersion().value_or(live->softwareVersion().value_or(""));
    auto hardware = wristband->hardwareVersion() ? wristband->hardwareVersion() : live->hardwareVersion();
    auto model = wristband->model() ? wristband->model() : live->model();
    std::string error;
    if (!releaseFirmware(kNewFirmware, &error))
        return { false, error };

    struct Check {
        int code;
        std::string msg;
        Value data;
    };
    auto checked = std::make_shared<std::optional<Check>>();
    hub->checkFirmwareModel(model, hardware, before, deviceId,
        [checked](int code, const std::string& msg, const Value& data) { *checked = Check { code, msg, data }; });
    if (!m_pacer.waitFor([&] { return checked->has_value(); }, 30))
        return { false, "the firmware check got no answer" };
    const Check& check = **checked;
    if (check.code != 200)
        return { false, "the firmware check answered " + std::to_string(check.code) + " " + check.msg };
    // A 200 whose data is not an object is taken to mean that nothing newer is on offer. That
    // fails the step, since a release was made just before.
    if (!check.data.is_object())
        return { false, "no newer firmware than " + before };
    auto version = check.data.value(kQVWOTADataSoftwareVersionKey, std::string());
    auto url = check.data.value(kQVWOTADataFileUrlkey, std::string());
    QVWOTAUtility::storeOTADataDict(check.data, deviceId, before);
    m_report.progress("firmware " + version + " offered for " + before + ": " + url);

    auto canUpgrade = std::make_shared<std::optional<QVWOTAUpgradeCheckResult>>();
    QVWOTAUtility::canUpgradeDevice(wristband, [canUpgrade](QVWOTAUpgradeCheckResult result) { *canUpgrade = result; });
    // The wait is tested first, so the optional is read only when it holds a value.
    if (!m_pacer.waitFor([&] { return canUpgrade->has_value(); }, 10) || **canUpgrade != QVWOTAUpgradeCheckResult::CanUpgrade)
        return { false, "the wristband cannot be upgraded now (network, Bluetooth or connection)" };

    auto file = std::make_shared<std::optional<std::string>>();
    auto downloadFailed = std::make_shared<std::atomic<bool>>(false);
    // Only the last part of the URL becomes the file name: one ending in "files/fw.bin" is saved
    // as fw.bin in the temporary directory.
    auto target = (fs::path(NSTemporaryDirectory()) / fs::path(url).filename()).string();
    ServerCommunicationManager::GetServerCommunication()->downloadWithUrl(
        url, target, nullptr, [file](const NSURL& saved) { *file = saved.path(); }, [downloadFailed](const std::shared_ptr<NSError>&) { *downloadFailed = true; });
    // A reported failure ends the wait early, and the second test then tells it from a finished
    // download.
    if (!m_pacer.waitFor([&] { return file->has_value() || *downloadFailed; }, 30) || !file->has_value())
        return { false, "the firmware file did not download from " + url };

    auto progress = std::make_shared<std::atomic<int>>(-1);
    auto result = std::make_shared<std::atomic<int>>(-1);
    // The simulator's script has to be in place before upgradDevice starts the upgrade it
    // describes.
    JXSimulator::scriptNextUpgrade(kWristbandMac, { static_cast<int>(JXOtaResult::Success), 100, false, version });
    hub->upgradDevice(deviceId, **file, [progress](int percent) { *progress = percent; }, [result](int got) { *result = got; });
    int shown = -1;
    bool ended = m_pacer.waitFor(
        [&] {
            // Prints a line only when progress enters another block of 20. shown starts at -1, and
            // -1 / 20 is 0, so values below 20 print nothing; then 23 prints, 35 does not and 41
            // does.
            if (int now = *progress; now >= 0 && now / 20 != shown / 20) {
                shown = now;
                m_report.progress("upgrading " + std::to_string(now) + " %");
            }
            return *result >= 0;
        },
        60);
    if (!ended)
        return { false, "the upgrade did not end (last progress " + std::to_string(progress->load()) + " %)" };
    if (*result != static_cast<int>(JXOtaResult::Success))
        return { false, "the wristband reported upgrade result " + std::to_string(result->load()) };
    // Without a stored row there is nothing to update, and the step still passes.
    if (auto row = wristband->device())
        hub->updateDeviceVersion(version, row);
    return { true, "checked, downloaded and installed " + version + " over " + before + " (" + std::to_string(fs::file_size(**file)) + " bytes)" };
}

DemoOutcome DemoScenario::uploadLogs()
{
    // A line is added and flushed first, so that it is written out before the files are listed and
    // today's is uploaded.
    JXLoganManager::shareInstance().jxAddLog(1, "qvhost demo: uploading the logs");
    loganFlush();
    auto day = JXLoganManager::getCurrentDate();
    auto files = loganAllFilesInfo();
    // A day without a file counts as 0 bytes; the upload is tried all the same.
    auto size = files.contains(day) ? files[day] : 0;
    auto done = std::make_shared<std::atomic<int>>(-1);
    auto failure = std::make_shared<std::string>();
    std::string appId = NSBundle::mainBundle()->bundleIdentifier().value_or("");
    // The reason is written before done, and done is what the wait looks at, so failure is
    // complete by the time it is read.
    loganUpload(JXLoganManager::uploadUrl(), day, appId, "", m_userId, [done, failure](std::shared_ptr<NSError> error) {
        if (error)
            *failure = error->description();
        *done = error ? 0 : 1;
    });
    if (!m_pacer.waitFor([&] { return *done >= 0; }, 30))
        return { false, "the log host did not answer" };
    if (*done == 0)
        return { false, "the log host refused the upload: " + *failure };
    return { true, "today's log file (" + std::to_string(size) + " bytes) stored by the log host" };
}

// As the last step it also runs when the login was never reached; m_userId is then empty and shown
// as "-". The hub is polled until it has no user any more, since logout itself gives no answer
// here.
DemoOutcome DemoScenario::logOut()
{
    QVBluetoothUI::logout();
    auto hub = QVDeviceManager::shareInstance();
    if (!m_pacer.waitFor([&] { return !hub->currentUserId().has_value(); }, 5))
        return { false, "the device hub kept the user logged in" };
    return { true, "user " + (m_userId.empty() ? std::string("-") : m_userId) + " logged out, store closed" };
}

// Takes one text the whole way round: it is drawn as a QR code, played by a virtual camera, read
// by the scanner screen in a window of its own, and compared with the original.
DemoOutcome DemoScenario::scanQRCode()
{
    // The wristband's pairing card, made by the framework's QR maker, held in front of a
    // camera that plays it as its picture.
    const std::string card = std::string("qvdevice://bind?mac=") + kWristbandMac;
    auto code = qv_imageWithQr(card, 220);
    if (!code)
        return { false, "no QR code was made" };
    // The card on a desk, in a portrait camera picture.
    const CGSize picture { 360, 480 };
    UIGraphicsBeginImageContextWithOptions(picture, true, 1);
    UIColor::colorWithRed(0.42, 0.4, 0.37, 1)->setFill();
    UIRectFill(CGRectMake(0, 0, picture.width, picture.height));
    UIColor::whiteColor()->setFill();
    // The white card leaves 10 points beside and above the 220-point code and 30 below it, so the
    // code has a light edge against the darker desk.
    UIRectFill(CGRectMake(60, 110, 240, 260));
    code->drawInRect(CGRectMake(70, 120, 220, 220));
    auto frame = UIGraphicsGetImageFromCurrentImageContext();
    // Balances the Begin call above; the picture has to be fetched before the context ends.
    UIGraphicsEndImageContext();
    auto camera = VirtualCamera::make("Demo camera", AVCaptureDevicePosition::Back, { frame->CGImage() });
    AVCaptureDevice::addDevice(camera);
    std::optional<std::string> read;
    auto screen = QVWQRScannerViewController::make();
    std::weak_ptr<QVWQRScannerViewController> weakScreen = screen;
    // The block holds the screen weakly, because the screen keeps the block and a strong pointer
    // would tie the two into a cycle. A missing result is stored as an empty text, so the wait
    // ends in that case too.
    screen->setCompletionWithBlock([&read, weakScreen](const std::optional<std::string>& result) {
        read = result.value_or("");
        if (auto self = weakScreen.lock())
            self->stopScanning();
    });
    auto window = UIWindow::make();
    window->setRootViewController(screen);
    window->makeKeyAndVisible();
    // Waits for a camera picture in the preview as well as for the text, since the window is drawn
    // to a file next.
    const bool heard = m_pacer.waitFor([&] { return read.has_value() && screen->codeReader()->previewLayer()->contents(); }, 10);
    ViewRenderer::writePNG(*window, (fs::path(m_options.outDirectory) / "qr-scanner.png").string());
    // The path starts at the screens folder, one level below the directory the picture was written
    // to.
    if (m_book)
        m_book->addFile("../qr-scanner.png", "QR code reader", "The host's scanner screen reads the wristband's pairing card through the camera",
            DemoScreenBook::Road::Main);
    // The window and the camera are put away before the result is judged, so a failed scan does
    // not leave them to the steps after it.
    window->setHidden(true);
    AVCaptureDevice::removeDevice(camera.get());
    if (!heard)
        return { false, "the scanner read nothing" };
    if (*read != card)
        return { false, "the scanner read \"" + *read + "\" instead of \"" + card + "\"" };
    return { true, "read \"" + card + "\" through the camera" };
}

std::string DemoScenario::decodedLogLines() const
{
    // Flushed first, so that lines still held in memory are in the files read below.
    loganFlush();
    auto codec = LoganChunkCodec::make(JXLoganManager::kLogKey, JXLoganManager::kLogKey);
    if (!codec)
        return {};
    std::vector<fs::path> files;
    std::error_code error;
    // With the error code passed in, a missing directory gives an empty walk instead of an
    // exception.
    for (const auto& entry : fs::directory_iterator(LoganLogger::shared().directory(), error))
        files.push_back(entry.path());
    // A directory is listed in no fixed order; sorting by path makes the lines follow the file
    // names.
    std::ranges::sort(files);
    std::string lines;
    for (const auto& file : files) {
        auto contents = LoganFile::read(file);
        if (!contents)
            continue;
        for (const auto& chunk : contents->chunks) {
            // A chunk that does not open is left out, like a file that cannot be read, and the
            // rest is still used.
            if (auto opened = codec->open(chunk))
                lines += *opened;
        }
    }
    return lines;
}

void DemoScenario::writeOutputs()
{
    // There is a tour only if a screen step has run.
    if (m_tour)
        m_tour->close();
    fs::path out(m_options.outDirectory);
    std::ofstream(out / "log.txt") << decodedLogLines();
    // The table is made from the steps reported so far, which is why run calls this after the last
    // one.
    std::ofstream(out / "summary.txt") << m_report.summaryTable();
}
