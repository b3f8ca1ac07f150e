#include "DemoScenario.h"

#include "DemoListener.h"

#include "JXBluetooth/JXSimulator.h"
#include "Logan/Logan.h"
#include "Logan/LoganChunkCodec.h"
#include "Logan/LoganFile.h"
#include "Logan/LoganLogger.h"
#include "QVBluetoothUI.h"
#include "QVDeviceManager/Core/QVDeviceManager.h"
#include "QVDeviceManager/Interface/Model/QVDevice.h"
#include "QVDeviceManager/Utils/JXLoganManager.h"
#include "dispatch/RunLoop.h"
#include "foundation/NSBundle.h"
#include "maker-server/MakerServer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

JXVirtualDeviceConfig simulatedDevice(unsigned type, const char* model, const char* mac, int rssi)
{
    JXVirtualDeviceConfig config;
    config.deviceType = type;
    config.modelName = model;
    config.mac = mac;
    config.rssi = rssi;
    return config;
}

std::string joined(const std::vector<std::string>& parts, const char* separator = ", ")
{
    std::string text;
    for (const auto& part : parts)
        text += (text.empty() ? "" : separator) + part;
    return text;
}

}

DemoScenario::DemoScenario(DemoOptions options, DemoPacer& pacer, DemoReport& report)
    : m_options(std::move(options))
    , m_pacer(pacer)
    , m_report(report)
    , m_listener(std::make_shared<DemoListener>())
{
}

DemoScenario::~DemoScenario() = default;

std::vector<DemoScenario::Step> DemoScenario::steps()
{
    return {
        { "Maker server", [this] { return startServer(); } },
        { "Configure", [this] { return configure(); } },
        { "Log in", [this] { return logIn(); } },
        { "Search", [this] { return search(); } },
        { "Bound devices", [this] { return listBoundDevices(); } },
        { "Upload logs", [this] { return uploadLogs(); } },
        { "Log out", [this] { return logOut(); } },
    };
}

bool DemoScenario::run()
{
    std::error_code ignored;
    fs::create_directories(m_options.outDirectory, ignored);
    auto story = steps();
    m_report.begin(static_cast<int>(story.size()));
    bool failed = false;
    for (auto& step : story) {
        // Logging out always runs, so a failed run still leaves the store closed.
        if (failed && &step != &story.back())
            continue;
        auto started = std::chrono::steady_clock::now();
        double clockStarted = RunLoop::main().now();
        Outcome outcome = step.action();
        double real = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        // The virtual clock's time is the demo's time there; real time otherwise.
        double seconds = RunLoop::main().isVirtualClock() ? RunLoop::main().now() - clockStarted : real;
        m_report.add({ step.name, outcome.passed, outcome.detail, seconds });
        failed = failed || !outcome.passed;
    }
    writeOutputs();
    return m_report.allPassed() && m_report.steps().size() == story.size();
}

DemoScenario::Outcome DemoScenario::startServer()
{
    if (!m_options.usesOwnServer()) {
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
    fs::remove(options.recordFile, ignored);
    m_server = std::make_unique<MakerServer>(options);
    std::string error;
    if (!m_server->start(&error))
        return { false, "the maker server did not start: " + error };
    m_server->exportEnvironment();
    return { true, m_server->httpsUrl() + " (HTTPS, test CA " + m_server->caFile() + ")" };
}

DemoScenario::Outcome DemoScenario::configure()
{
    auto config = std::make_shared<QVBluetoothUIConfig>();
    config->appKey = "qvdemo-app-key";
    config->appSecret = "qvdemo-app-secret";
    config->tn = "qvdemo";
    QVBluetoothUI::initWithConfig(config);
    QVBluetoothUI::addDelegate(m_listener);
    auto hub = QVDeviceManager::shareInstance();
    if (!m_pacer.waitFor([&] { return hub->isBluetoothEnabled(); }, 5))
        return { false, "Bluetooth did not come on" };
    return { true, "app key " + config->appKey + ", tenant " + config->tn + ", framework " + QVBluetoothUI::version() + ", Bluetooth on" };
}

DemoScenario::Outcome DemoScenario::logIn()
{
    auto outcome = std::make_shared<std::atomic<int>>(-1);
    QVBluetoothUI::loginWithAssociatedId(kAssociatedId, [outcome](bool success) { *outcome = success ? 1 : 0; });
    if (!m_pacer.waitFor([&] { return *outcome >= 0; }, 30))
        return { false, "no answer from the account service" };
    if (*outcome == 0)
        return { false, "the account service gave no access token" };
    auto hub = QVDeviceManager::shareInstance();
    if (!m_pacer.waitFor([&] { return hub->currentUserId().has_value(); }, 5))
        return { false, "the device hub did not log the user in" };
    m_userId = *hub->currentUserId();
    return { true, std::string("associated id ") + kAssociatedId + " is user " + m_userId };
}

DemoScenario::Outcome DemoScenario::search()
{
    JXSimulator::addDevice(simulatedDevice(1, "QV657-B", kWristbandMac, -55));
    JXSimulator::addDevice(simulatedDevice(2, "QV318-C", kScaleMac, -63));
    auto hub = QVDeviceManager::shareInstance();
    hub->searchDeviceBlock([this](const std::shared_ptr<QVDevice>& device, int) {
        if (device)
            m_found[device->mac()] = device;
    });
    m_pacer.waitFor([&] { return m_found.size() >= 2; }, 10);
    // A little longer, as a screen would, for late answers.
    m_pacer.pause(1);
    hub->stopSearchDevice();
    if (!m_found.contains(kWristbandMac) || !m_found.contains(kScaleMac))
        return { false, "found " + std::to_string(m_found.size()) + " of the 2 simulated devices" };
    std::vector<std::shared_ptr<QVDevice>> found;
    for (const auto& [mac, device] : m_found)
        found.push_back(device);
    std::ranges::sort(found, std::greater<>(), [](const auto& device) { return device->rssi().value_or(-200); });
    std::vector<std::string> lines;
    for (const auto& device : found)
        lines.push_back(device->name() + " " + device->mac() + " (" + std::to_string(device->rssi().value_or(0)) + " dBm)");
    return { true, "found " + joined(lines) };
}

DemoScenario::Outcome DemoScenario::listBoundDevices()
{
    auto bound = QVDeviceManager::shareInstance()->getBoundDevices();
    if (!bound)
        return { false, "no user is logged in" };
    std::vector<std::string> names;
    for (const auto& device : *bound)
        names.push_back(device->name() + " " + device->mac());
    return { true, std::to_string(bound->size()) + " bound" + (names.empty() ? "" : ": " + joined(names)) };
}

DemoScenario::Outcome DemoScenario::uploadLogs()
{
    JXLoganManager::shareInstance().jxAddLog(1, "qvhost demo: uploading the logs");
    loganFlush();
    auto day = JXLoganManager::getCurrentDate();
    auto files = loganAllFilesInfo();
    auto size = files.contains(day) ? files[day] : 0;
    auto done = std::make_shared<std::atomic<int>>(-1);
    auto failure = std::make_shared<std::string>();
    std::string appId = NSBundle::mainBundle()->bundleIdentifier().value_or("");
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

DemoScenario::Outcome DemoScenario::logOut()
{
    QVBluetoothUI::logout();
    auto hub = QVDeviceManager::shareInstance();
    if (!m_pacer.waitFor([&] { return !hub->currentUserId().has_value(); }, 5))
        return { false, "the device hub kept the user logged in" };
    return { true, "user " + (m_userId.empty() ? std::string("-") : m_userId) + " logged out, store closed" };
}

std::string DemoScenario::decodedLogLines() const
{
    loganFlush();
    auto codec = LoganChunkCodec::make(JXLoganManager::kLogKey, JXLoganManager::kLogKey);
    if (!codec)
        return {};
    std::vector<fs::path> files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(LoganLogger::shared().directory(), error))
        files.push_back(entry.path());
    std::ranges::sort(files);
    std::string lines;
    for (const auto& file : files) {
        auto contents = LoganFile::read(file);
        if (!contents)
            continue;
        for (const auto& chunk : contents->chunks) {
            if (auto opened = codec->open(chunk))
                lines += *opened;
        }
    }
    return lines;
}

void DemoScenario::writeOutputs()
{
    fs::path out(m_options.outDirectory);
    std::ofstream(out / "log.txt") << decodedLogLines();
    std::ofstream(out / "summary.txt") << m_report.summaryTable();
}
