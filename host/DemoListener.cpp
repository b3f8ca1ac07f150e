/*
 * Records bind events and uploads under one mutex, in the order they arrive, and hands out copies,
 * so a caller on another queue can walk them while new ones come in.
 */
#include "DemoListener.h"

#include "QVDeviceManager/Interface/Model/QVDevice.h"

void DemoListener::device(const std::shared_ptr<QVDevice>& device, QVDeviceBindState state, int code, const std::string& message)
{
    std::lock_guard lock(m_mutex);
    // A null device is kept with an empty mac.
    m_bindEvents.push_back({ device ? device->mac() : std::string(), state, code, message });
}

void DemoListener::deviceDidReceiveMeasurementDatas(const std::vector<std::shared_ptr<QVReceiveData>>& records, unsigned dataType)
{
    std::lock_guard lock(m_mutex);
    m_uploads.push_back({ dataType, records.size() });
}

std::vector<DemoListener::BindEvent> DemoListener::bindEvents() const
{
    std::lock_guard lock(m_mutex);
    return m_bindEvents;
}

std::vector<DemoListener::Upload> DemoListener::uploads() const
{
    std::lock_guard lock(m_mutex);
    return m_uploads;
}

void DemoListener::clearBindEvents()
{
    std::lock_guard lock(m_mutex);
    m_bindEvents.clear();
}
