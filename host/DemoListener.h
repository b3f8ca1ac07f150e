#pragma once

#include "QVDeviceManager/Core/QVDeviceManagerDelegate.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

// What the demo hears from the device hub, from whichever queue it arrives on.
class DemoListener : public QVDeviceManagerDelegate {
public:
    struct BindEvent {
        std::string mac;
        unsigned state;
        int code;
        std::string message;
    };
    struct Upload {
        unsigned dataType;
        std::size_t records;
    };

    void onBluetoothStateChange(int state) override;
    void device(const std::shared_ptr<QVDevice>& device, unsigned state, int code, const std::string& message) override;
    void deviceDidReceiveMeasurementDatas(const std::vector<std::shared_ptr<QVReceiveData>>& records, unsigned dataType) override;

    int bluetoothState() const;
    std::vector<BindEvent> bindEvents() const;
    std::vector<Upload> uploads() const;
    void clearBindEvents();

private:
    mutable std::mutex m_mutex;
    int m_bluetoothState { -1 };
    std::vector<BindEvent> m_bindEvents;
    std::vector<Upload> m_uploads;
};
