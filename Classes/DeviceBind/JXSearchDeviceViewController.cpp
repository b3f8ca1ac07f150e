/*
 * Runs one Bluetooth search per appearance and ends it by timer. Reports from the hub collect in a
 * map keyed by MAC address; the first one opens the gather window, while a longer timeout limits
 * the whole search. Whichever timer fires first stops the search, and if the map holds something,
 * the sorted devices go to the delegate. Leaving the screen stops the search and empties the map,
 * which the next search relies on.
 */
#include "DeviceBind/JXSearchDeviceViewController.h"

#include "DeviceBind/QVWBluetoothSearchingDeviceView.h"
#include "Masonry/UIView+MASAdditions.h"
#include "QVBluetoothUIKit/BaseViewController/UIViewController+QVWNavigationBarControlling.h"
#include "QVDeviceManager/Core/QVDeviceManager.h"
#include "QVDeviceManager/Interface/Model/QVDevice.h"
#include "dispatch/NSTimer.h"
#include "graphics/UIColor.h"

#include <algorithm>

JXSearchDeviceViewController::~JXSearchDeviceViewController()
{
    // The member is used here because searchingView() would build a view when none exists yet.
    if (m_searchingView)
        m_searchingView->stopWaveAnimation();
    stopAllTimer();
}

void JXSearchDeviceViewController::viewDidLoad()
{
    QVWBaseViewController::viewDidLoad();
    view()->setBackgroundColor(UIColor::whiteColor());
    createUI();
}

void JXSearchDeviceViewController::createUI()
{
    const auto& root = view();
    const auto& searching = searchingView();
    root->addSubview(searching);
    mas_makeConstraints(searching, [&](MASConstraintMaker& make) { make.edges().equalTo(root); });
    // Resolves the constraints at once, so the searching view is laid out before viewWillAppear
    // starts the wave.
    root->setNeedsLayout();
    root->layoutIfNeeded();
}

void JXSearchDeviceViewController::viewWillAppear(bool animated)
{
    QVWBaseViewController::viewWillAppear(animated);
    qvw_setInitialNavigationBarColor(*this, UIColor::whiteColor(), QVWNavigationBarStyleDefault);
    qvw_setNavigationBarBottomLineHidden(*this, true);
    startSearchingDevice();
}

void JXSearchDeviceViewController::viewWillDisappear(bool animated)
{
    QVWBaseViewController::viewWillDisappear(animated);
    // A search left behind would keep the radio busy with nobody to hear it.
    if (m_isSearching)
        stopSearchingDevice();
    searchingView()->stopWaveAnimation();
    // A new gather window opens only while the map is empty. Devices left over from this search
    // would keep the next one waiting for its 30 s timeout instead of 5 s after its first hit.
    clearGatheredRawDeviceInfo();
    stopAllTimer();
}

const std::shared_ptr<QVWBluetoothSearchingDeviceView>& JXSearchDeviceViewController::searchingView()
{
    if (!m_searchingView)
        m_searchingView = QVWBluetoothSearchingDeviceView::initWithFrame(view()->bounds());
    return m_searchingView;
}

void JXSearchDeviceViewController::startSearchingDevice()
{
    auto hub = QVDeviceManager::shareInstance();
    // With Bluetooth off no timer, wave or search starts, and m_isSearching stays false.
    if (!hub->isBluetoothEnabled())
        return;
    startSearchDeviceTimeoutTimer();
    searchingView()->startWaveAnimation();
    m_isSearching = true;
    // The flag alone cannot tell searches apart, since a new search sets it again: once search 2
    // runs, a report that captured 1 is dropped by its number.
    unsigned search = ++m_searchNumber;
    std::weak_ptr<JXSearchDeviceViewController> weakSelf = weakFrom(this);
    hub->searchDeviceBlock([weakSelf, search](const std::shared_ptr<QVDevice>& device, int) {
        auto self = weakSelf.lock();
        // Reports queued before the search ended, or from an earlier search, come too late.
        if (!self || !self->m_isSearching || self->m_searchNumber != search)
            return;
        self->gatherSearchedRawDeviceInfo(device);
    });
}

void JXSearchDeviceViewController::stopSearchingDevice()
{
    m_isSearching = false;
    QVDeviceManager::shareInstance()->stopSearchDevice();
    searchingView()->stopWaveAnimation();
    stopAllTimer();
}

// Later reports of the same MAC address replace the stored device, and they do not restart the
// gather window, so a steady stream of hits cannot delay the hand-over.
void JXSearchDeviceViewController::gatherSearchedRawDeviceInfo(const std::shared_ptr<QVDevice>& device)
{
    // The hub reports a device it cannot name as null.
    if (!device)
        return;
    if (!m_rawDeviceInfoDict || m_rawDeviceInfoDict->empty()) {
        m_rawDeviceInfoDict.emplace();
        startGatherDeviceTimer();
    }
    (*m_rawDeviceInfoDict)[device->mac()] = device;
}

void JXSearchDeviceViewController::gatherDeviceTimerTimeout()
{
    // Stopping comes first: it shuts out further reports and cancels both timers, so one search is
    // handed over once. The map survives the stop and is read next.
    stopSearchingDevice();
    auto devices = sortedRawDeviceInfoArrayFromDict(m_rawDeviceInfoDict.value_or(std::map<std::string, std::shared_ptr<QVDevice>> {}));
    if (auto delegate = m_delegate.lock())
        delegate->searchDevice(devices);
}

// Matters for late hits: with the first device at 28 s the gather window would end at 33 s, so
// this timeout hands over at 30 s what was found by then. With nothing found the delegate is not
// told.
void JXSearchDeviceViewController::searchDeviceTimeoutTimerTimeout()
{
    if (!m_rawDeviceInfoDict || m_rawDeviceInfoDict->empty()) {
        stopSearchingDevice();
        clearGatheredRawDeviceInfo();
        return;
    }
    gatherDeviceTimerTimeout();
}

// A signal of -40 comes before -70. The entries must not be null, which
// gatherSearchedRawDeviceInfo ensures by dropping null reports.
std::vector<std::shared_ptr<QVDevice>> JXSearchDeviceViewController::sortedRawDeviceInfoArrayFromDict(
    const std::map<std::string, std::shared_ptr<QVDevice>>& dict)
{
    std::vector<std::shared_ptr<QVDevice>> devices;
    devices.reserve(dict.size());
    for (const auto& [mac, device] : dict)
        devices.push_back(device);
    // A device that has not reported its signal counts as 0, as an absent number compares.
    std::stable_sort(devices.begin(), devices.end(), [](const auto& a, const auto& b) { return a->rssi().value_or(0) > b->rssi().value_or(0); });
    return devices;
}

void JXSearchDeviceViewController::startSearchDeviceTimeoutTimer()
{
    stopSearchDeviceTimeoutTimer();
    std::weak_ptr<JXSearchDeviceViewController> weakSelf = weakFrom(this);
    m_searchDeviceTimeoutTimer = NSTimer::scheduledTimerWithTimeInterval(kSearchTimeout, false, [weakSelf](NSTimer&) {
        if (auto self = weakSelf.lock())
            self->searchDeviceTimeoutTimerTimeout();
    });
}

void JXSearchDeviceViewController::stopSearchDeviceTimeoutTimer()
{
    if (m_searchDeviceTimeoutTimer)
        m_searchDeviceTimeoutTimer->invalidate();
    m_searchDeviceTimeoutTimer = nullptr;
}

void JXSearchDeviceViewController::startGatherDeviceTimer()
{
    stopGatherDeviceTimer();
    std::weak_ptr<JXSearchDeviceViewController> weakSelf = weakFrom(this);
    m_gatherDeviceTimer = NSTimer::scheduledTimerWithTimeInterval(kGatherWindow, false, [weakSelf](NSTimer&) {
        if (auto self = weakSelf.lock())
            self->gatherDeviceTimerTimeout();
    });
}

void JXSearchDeviceViewController::stopGatherDeviceTimer()
{
    if (m_gatherDeviceTimer)
        m_gatherDeviceTimer->invalidate();
    m_gatherDeviceTimer = nullptr;
}

void JXSearchDeviceViewController::stopAllTimer()
{
    stopGatherDeviceTimer();
    stopSearchDeviceTimeoutTimer();
}
