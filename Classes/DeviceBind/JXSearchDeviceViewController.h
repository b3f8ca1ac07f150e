#pragma once

#include "DeviceBind/JXSearchDeviceDelegate.h"
#include "QVBluetoothUIKit/BaseViewController/QVWBaseViewController.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class NSTimer;
class QVDevice;
class QVWBluetoothSearchingDeviceView;

// The first step of adding a device: each appearance asks the hub for a Bluetooth search,
// gathers what it finds for 5 s after the first hit (30 s at most in all) and hands the
// devices to its delegate, strongest signal first.
class JXSearchDeviceViewController : public QVWBaseViewController {
public:
    static constexpr double kSearchTimeout = 30.0;
    static constexpr double kGatherWindow = 5.0;

    std::shared_ptr<JXSearchDeviceDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<JXSearchDeviceDelegate>& delegate) { m_delegate = delegate; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    ~JXSearchDeviceViewController() override;

    const std::shared_ptr<QVWBluetoothSearchingDeviceView>& searchingView();
    const std::shared_ptr<NSTimer>& searchDeviceTimeoutTimer() const { return m_searchDeviceTimeoutTimer; }
    const std::shared_ptr<NSTimer>& gatherDeviceTimer() const { return m_gatherDeviceTimer; }
    // Found devices by MAC address; nothing before the first one of a search.
    const std::optional<std::map<std::string, std::shared_ptr<QVDevice>>>& rawDeviceInfoDict() const { return m_rawDeviceInfoDict; }
    // True from the start of a search until its devices are handed over or it gives up.
    bool isSearching() const { return m_isSearching; }

    void startSearchingDevice();
    void stopSearchingDevice();
    void gatherSearchedRawDeviceInfo(const std::shared_ptr<QVDevice>& device);
    void searchDeviceTimeoutTimerTimeout();
    void gatherDeviceTimerTimeout();
    // Strongest signal first; equal signals in no particular order.
    static std::vector<std::shared_ptr<QVDevice>> sortedRawDeviceInfoArrayFromDict(const std::map<std::string, std::shared_ptr<QVDevice>>& dict);
    void clearGatheredRawDeviceInfo() { m_rawDeviceInfoDict.reset(); }

    void startSearchDeviceTimeoutTimer();
    void stopSearchDeviceTimeoutTimer();
    void startGatherDeviceTimer();
    void stopGatherDeviceTimer();
    void stopAllTimer();

private:
    void createUI();

    std::weak_ptr<JXSearchDeviceDelegate> m_delegate;
    std::shared_ptr<QVWBluetoothSearchingDeviceView> m_searchingView;
    std::shared_ptr<NSTimer> m_searchDeviceTimeoutTimer;
    std::shared_ptr<NSTimer> m_gatherDeviceTimer;
    std::optional<std::map<std::string, std::shared_ptr<QVDevice>>> m_rawDeviceInfoDict;
    bool m_isSearching { false };
    // Tells the reports of this search from late ones of an earlier search.
    unsigned m_searchNumber { 0 };
};
