/*
 * Declares a listener that turns hub callbacks into two lists a waiting caller can poll. Bind
 * events can be cleared before a new binding; uploads only pile up.
 */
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
        QVDeviceBindState state;
        int code;
        std::string message;
    };
    // One callback's worth: its type and how many records came.
    struct Upload {
        unsigned dataType;
        std::size_t records;
    };

    void device(const std::shared_ptr<QVDevice>& device, QVDeviceBindState state, int code, const std::string& message) override;
    void deviceDidReceiveMeasurementDatas(const std::vector<std::shared_ptr<QVReceiveData>>& records, unsigned dataType) override;

    std::vector<BindEvent> bindEvents() const;
    std::vector<Upload> uploads() const;
    void clearBindEvents();

private:
    // Guards both lists; mutable so that the const getters can lock it.
    mutable std::mutex m_mutex;
    std::vector<BindEvent> m_bindEvents;
    std::vector<Upload> m_uploads;
};
