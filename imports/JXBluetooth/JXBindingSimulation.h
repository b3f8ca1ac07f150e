#pragma once

#include "JXBluetooth/JXSimulationContext.h"

#include <random>

// Bindings: a device answers with the bind states its kind and registration call for (or the
// one scripted for it), then waits for the app's random code, device id or user number.
// Members ending in Locked expect the context's lock held.
class JXBindingSimulation {
public:
    explicit JXBindingSimulation(JXSimulationContext& context)
        : m_context(context)
    {
    }

    void bindLocked(const std::shared_ptr<JXDeviceProtocol>& live, std::weak_ptr<JXDeviceBindDelegate> delegate);
    void inputRandomCodeLocked(const std::string& code, const std::string& mac);
    void registerLocked(const std::string& deviceId, const std::string& mac);
    void inputUserNumberLocked(std::uint8_t userNumber, bool bindResult, const std::string& mac);
    void cancelLocked(const std::string& mac);
    // The link to the device is gone: its binding fails with state 5.
    void failLocked(JXVirtualDevice& device);

private:
    // The device in a binding of that epoch and phase, or null.
    JXVirtualDevice* waitingLocked(const std::string& mac, std::uint64_t epoch, JXVirtualDevice::BindPhase phase) const;
    // Schedules the device's answer to an input, if its binding waits for that input.
    void answerLocked(const std::string& mac, JXVirtualDevice::BindPhase phase, std::function<void(JXVirtualDevice&)> answer);
    void reportLocked(JXVirtualDevice& device, unsigned state);
    void endLocked(JXVirtualDevice& device, std::optional<unsigned> finalState);
    void askForCodeLocked(JXVirtualDevice& device);
    void connected(const std::string& mac, std::uint64_t epoch);

    JXSimulationContext& m_context;
    std::mt19937 m_random { 20250615u };
};
