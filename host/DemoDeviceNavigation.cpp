#include "DemoDeviceNavigation.h"

#include "DeviceInfo/JXBaseDeviceInfoViewController.h"
#include "DeviceInfo/QVWMyDeviceListViewController.h"
#include "QVBluetoothUI.h"
#include "QVDeviceManager/Interface/Model/QVDevice.h"
#include "uikit/Finger.h"
#include "uikit/UITableView.h"

namespace {

// The facade's page of the device list.
constexpr unsigned kDeviceListPage = 5;
// A back button per screen, at most, between the list and the deepest screen a road opens.
constexpr int kDeepestStack = 8;

}

DemoDeviceNavigation::DemoDeviceNavigation(const Finger& finger)
    : m_finger(finger)
{
}

QVWMyDeviceListViewController* DemoDeviceNavigation::showDeviceList() const
{
    if (auto* list = dynamic_cast<QVWMyDeviceListViewController*>(m_finger.top()))
        return list;
    if (auto* list = backToDeviceList())
        return list;
    return openDeviceList();
}

QVWMyDeviceListViewController* DemoDeviceNavigation::openDeviceList() const
{
    QVBluetoothUI::openPage(kDeviceListPage);
    return m_finger.waitForTop<QVWMyDeviceListViewController>();
}

QVWMyDeviceListViewController* DemoDeviceNavigation::backToDeviceList() const
{
    for (int screens = 0; screens < kDeepestStack && !dynamic_cast<QVWMyDeviceListViewController*>(m_finger.top()); ++screens) {
        if (!m_finger.tapBack())
            return nullptr;
    }
    return dynamic_cast<QVWMyDeviceListViewController*>(m_finger.top());
}

bool DemoDeviceNavigation::tapDeviceRow(const std::string& mac) const
{
    auto* list = dynamic_cast<QVWMyDeviceListViewController*>(m_finger.top());
    if (!list)
        return false;
    const auto& sections = list->devices();
    for (std::size_t section = 0; section < sections.size(); ++section) {
        for (std::size_t row = 0; row < sections[section].size(); ++row) {
            if (sections[section][row]->mac() == mac)
                return m_finger.tapRow(*list->tableView(), { static_cast<long>(section), static_cast<long>(row) });
        }
    }
    return false;
}

JXBaseDeviceInfoViewController* DemoDeviceNavigation::openDeviceDetail(const std::string& mac) const
{
    // The list reloads as connections and batteries report in; a reload under the finger
    // drops the tap, and the user taps again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (!tapDeviceRow(mac))
            return nullptr;
        if (auto* detail = m_finger.waitForTop<JXBaseDeviceInfoViewController>(3))
            return detail;
    }
    return nullptr;
}

JXBaseDeviceInfoViewController* DemoDeviceNavigation::showDetail(const std::string& mac) const
{
    if (auto* detail = dynamic_cast<JXBaseDeviceInfoViewController*>(m_finger.top()); detail && detail->device() && detail->device()->mac() == mac) {
        // A tap is ignored while the detail screen is still sliding in.
        return m_finger.waitForStill() ? detail : nullptr;
    }
    return showDeviceList() ? openDeviceDetail(mac) : nullptr;
}
