#pragma once

#include "DemoOptions.h"
#include "DemoOutcome.h"
#include "DemoPacer.h"
#include "DemoReport.h"
#include "DemoTour.h"
#include "QVDeviceManager/Core/QVDeviceManagerDelegate.h"

#include "JXBluetooth/JXVirtualDeviceConfig.h"
#include "maker-server/MakerStore.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class MakerServer;
class QVDevice;
class DemoListener;
class DemoScreenBook;

// The demo's story, told through the framework's public calls against the maker server and
// simulated devices: configure, log in, search, bind, settings, measurements, sync, firmware,
// logs, a QR code read through a camera, log out. Every step reports one line; the first
// failure stops the story (logging out still runs) and the run's result says which step failed.
//
// Main thread only. The app home (QV_HOME) must be set before the scenario is made.
class DemoScenario {
public:
    DemoScenario(DemoOptions options, DemoPacer& pacer, DemoReport& report);
    ~DemoScenario();
    DemoScenario(const DemoScenario&) = delete;
    DemoScenario& operator=(const DemoScenario&) = delete;

    // True when every step passed. Writes requests.jsonl, log.txt, summary.txt, the scanner
    // screen (qr-scanner.png) and, with screens, the tour's pictures (screens/) to the output
    // folder.
    bool run();

    // The demo's own maker server; null when running against other hosts.
    MakerServer* server() const { return m_server.get(); }

    static constexpr const char* kWristbandMac = "C0:DE:57:0B:A1:01";
    static constexpr const char* kScaleMac = "C0:DE:31:8C:5C:02";
    static constexpr const char* kMonitorMac = "C0:DE:81:2B:B1:03";
    static constexpr const char* kSecondWristbandMac = "C0:DE:57:0B:A1:04";
    // A wristband of the older family, whose upgrade asks the user to unpair it first.
    static constexpr const char* kOlderBandMac = "C0:DE:60:8A:A1:05";
    static inline const MakerFirmware kOlderBandFirmware { "QV608", "", "V046", "连接更稳定；支持新表盘", "qv608-v046.bin" };
    static inline const MakerFirmware kNewFirmware { "QV657-B", "", "V210", "心率更准；续航更长", "qv657-b-v210.bin" };
    static constexpr const char* kAssociatedId = "qvdemo-user-1";

private:
    struct Step {
        std::string name;
        std::function<DemoOutcome()> action;
    };
    std::vector<Step> steps();
    // Pairs the found device, typing codeFor(attempt) each time the device asks for a code;
    // what was heard and typed, in order. *endState is the bind state that ended it.
    std::vector<std::string> pair(const std::string& mac, const std::function<std::optional<std::string>(int attempt)>& codeFor,
        std::optional<QVDeviceBindState>* endState);

    DemoOutcome startServer();
    DemoOutcome configure();
    DemoOutcome logIn();
    DemoOutcome search();
    DemoOutcome bindWristband();
    DemoOutcome bindMonitor();
    // A device without a code: the scale or the blood-pressure monitor.
    DemoOutcome bindWithoutCode(const std::string& mac);
    DemoOutcome listBoundDevices();
    DemoOutcome makeActive();
    DemoOutcome writeSettings();
    DemoOutcome receiveMeasurements();
    DemoOutcome sync();
    DemoOutcome upgradeFirmware();
    DemoOutcome uploadLogs();
    DemoOutcome scanQRCode();
    DemoOutcome logOut();
    // A part of the tour through the screens, as one step.
    DemoOutcome tourPart(const std::function<DemoOutcome(DemoTour&)>& part);

    // Against a separately started maker server: what its maker did before the user came (a
    // wristband registered at the factory, a firmware release), through the server's control
    // path. The reply's JSON, or nullopt with *error.
    std::optional<nlohmann::json> makerControl(const std::string& path, const nlohmann::json& body, std::string* error);
    // The maker server fails the next request of that name in the fault table's way; false
    // when it took no fault.
    bool failNext(const std::string& request, const std::string& kind);
    // The maker releases the firmware; false with *error.
    bool releaseFirmware(const MakerFirmware& firmware, std::string* error);
    // The older wristband switched on, registered, found and bound through the hub; empty
    // when it went well, else what went wrong.
    std::string bindOlderBand();
    // The server's id of a device the maker registers at the factory; nullopt with *error.
    std::optional<std::string> registerAtFactory(const JXVirtualDeviceConfig& device, const std::string& name, const std::string& productTypeCode,
        std::string* error);

    // The logged-in user's bound device of the MAC address; null when there is none.
    std::shared_ptr<QVDevice> boundDevice(const std::string& mac) const;
    void writeOutputs();
    std::string decodedLogLines() const;

    DemoOptions m_options;
    DemoPacer& m_pacer;
    DemoReport& m_report;
    std::unique_ptr<MakerServer> m_server;
    std::shared_ptr<DemoListener> m_listener;
    // Null without screens.
    std::unique_ptr<DemoScreenBook> m_book;
    std::unique_ptr<DemoTour> m_tour;
    std::string m_userId;
    // Registered at the factory; switched on later in the story.
    JXVirtualDeviceConfig m_monitor;
    JXVirtualDeviceConfig m_secondWristband;
    // MAC address to what the search found.
    std::map<std::string, std::shared_ptr<QVDevice>> m_found;
};
