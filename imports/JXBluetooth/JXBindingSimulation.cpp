/*
 * Plays the device's side of a binding as a small state machine. bindLocked() opens the binding
 * and schedules connected(), which picks the first state to report and the input to wait for; the
 * app's inputs then pass through answerLocked(), which replies after a delay. Delayed work takes
 * the context's mutex itself and checks the binding's epoch and phase, so replies meant for an
 * ended or replaced binding are dropped.
 */
#include "JXBluetooth/JXBindingSimulation.h"

#include <cstdio>

namespace {

constexpr double kConnectSeconds = 1.0;
constexpr double kReplySeconds = 0.5;

constexpr unsigned code(JXDeviceBindState state) { return static_cast<unsigned>(state); }

}

void JXBindingSimulation::reportLocked(JXVirtualDevice& device, unsigned state)
{
    m_context.log("device " + device.mac() + " bind state " + std::to_string(state));
    std::shared_ptr<JXDeviceProtocol> live = device.live();
    // Captures its own copy of the delegate, as endLocked() clears the binding right after
    // reporting. The copy is weak, so a delegate that is gone at delivery is skipped.
    m_context.deliver([delegate = device.binding.delegate, live, state] {
        if (auto target = delegate.lock())
            target->device(live, state);
    });
}

void JXBindingSimulation::endLocked(JXVirtualDevice& device, std::optional<unsigned> finalState)
{
    // A binding that is already over is not reported a second time.
    if (device.binding.phase == JXVirtualDevice::BindPhase::None)
        return;
    // Has to come before the reset, because the report reads the delegate from the binding.
    // Without a final state the binding ends silently.
    if (finalState)
        reportLocked(device, *finalState);
    device.binding = JXVirtualDevice::Binding {};
}

void JXBindingSimulation::failLocked(JXVirtualDevice& device)
{
    endLocked(device, code(JXDeviceBindState::ConnectFailed));
}

void JXBindingSimulation::bindLocked(const std::shared_ptr<JXDeviceProtocol>& live, std::weak_ptr<JXDeviceBindDelegate> delegate)
{
    if (!live)
        return;
    auto* device = m_context.findLocked(live->mac());
    if (!device || !m_context.handlesLocked(device->deviceType())) {
        m_context.log("bind: no device " + live->mac());
        // No binding has been set up here, so the failure goes straight to the delegate passed in;
        // reportLocked() would look for it in the binding.
        m_context.deliver([delegate, live] {
            if (auto target = delegate.lock())
                target->device(live, code(JXDeviceBindState::ConnectFailed));
        });
        return;
    }
    m_context.log("bind " + device->mac());
    m_context.known.insert(device->mac());
    std::uint64_t epoch = m_context.newEpochLocked();
    // Replaces a binding already in progress without telling its delegate. The Connecting phase
    // must be set before the power check, since endLocked() reports nothing for a binding in phase
    // None.
    device->binding = JXVirtualDevice::Binding { JXVirtualDevice::BindPhase::Connecting, std::move(delegate), epoch, {} };
    if (!m_context.poweredOn) {
        failLocked(*device);
        return;
    }
    // Carries the address and epoch, not a pointer, so the device is looked up afresh when the
    // delay is over.
    m_context.after(kConnectSeconds, [this, mac = device->mac(), epoch] { connected(mac, epoch); });
}

// If a device is bound again while connecting, say with epoch 8 after 7, the first timer still
// asks for 7 and gets null, and only the second goes on.
JXVirtualDevice* JXBindingSimulation::waitingLocked(const std::string& mac, std::uint64_t epoch, JXVirtualDevice::BindPhase phase) const
{
    auto* device = m_context.findLocked(mac);
    return device && device->binding.epoch == epoch && device->binding.phase == phase ? device : nullptr;
}

void JXBindingSimulation::askForCodeLocked(JXVirtualDevice& device)
{
    std::uniform_int_distribution<int> digits(0, 999999);
    char text[8];
    // Pads with zeros, so 42 becomes "000042"; six digits and the terminator fit the eight
    // characters.
    std::snprintf(text, sizeof text, "%06d", digits(m_random));
    device.binding.phase = JXVirtualDevice::BindPhase::WaitingCode;
    device.binding.randomCode = text;
    m_context.log("device " + device.mac() + " shows random code " + text);
}

void JXBindingSimulation::connected(const std::string& mac, std::uint64_t epoch)
{
    std::lock_guard lock(m_context.mutex);
    auto* device = waitingLocked(mac, epoch, JXVirtualDevice::BindPhase::Connecting);
    if (!device)
        return;
    JXDeviceBindState natural = JXDeviceBindState::BindConfirmed;
    // Registration is tested first, so an unregistered wristband has to register before it asks
    // for a code.
    if (device->registeredId.empty())
        natural = JXDeviceBindState::NotRegistered;
    else if (device->deviceType() == static_cast<unsigned>(JXDeviceType::Wristband))
        natural = JXDeviceBindState::RandomCodeNeeded;
    unsigned state = device->scriptedBindState.value_or(code(natural));
    // A scripted state serves one connection; the next goes by the device's kind and registration
    // again.
    device->scriptedBindState.reset();
    // The device then waits for what the reported state asks of the app.
    switch (static_cast<JXDeviceBindState>(state)) {
    case JXDeviceBindState::ConnectFailed:
    case JXDeviceBindState::Failed:
        // endLocked() reports the state itself, so returning here avoids a second report.
        endLocked(*device, state);
        return;
    case JXDeviceBindState::NotRegistered:
        device->binding.phase = JXVirtualDevice::BindPhase::WaitingRegistration;
        break;
    case JXDeviceBindState::BindConfirmed:
        device->binding.phase = JXVirtualDevice::BindPhase::WaitingUserNumber;
        break;
    case JXDeviceBindState::MatchingConfirmed:
        device->binding.phase = JXVirtualDevice::BindPhase::Matched;
        break;
    // Takes in RandomCodeNeeded and every scripted state not listed above.
    default:
        askForCodeLocked(*device);
        break;
    }
    // Comes after the phase is set, so an input sent in answer finds the binding waiting for it.
    reportLocked(*device, state);
}

void JXBindingSimulation::answerLocked(const std::string& mac, JXVirtualDevice::BindPhase phase, std::function<void(JXVirtualDevice&)> answer)
{
    auto* device = m_context.findLocked(mac);
    // An input out of turn is logged and dropped; the app gets no report of it.
    if (!device || device->binding.phase != phase) {
        m_context.log("input for " + mac + " without a binding waiting for it");
        return;
    }
    m_context.after(kReplySeconds, [this, mac = device->mac(), epoch = device->binding.epoch, phase, answer = std::move(answer)] {
        std::lock_guard lock(m_context.mutex);
        // The phase is checked again after the delay. If the right code is entered twice within
        // half a second, both replies are scheduled, but the first moves the phase to Matched and
        // the second finds nothing waiting.
        if (auto* waiting = waitingLocked(mac, epoch, phase))
            answer(*waiting);
    });
}

void JXBindingSimulation::inputRandomCodeLocked(const std::string& randomCode, const std::string& mac)
{
    answerLocked(mac, JXVirtualDevice::BindPhase::WaitingCode, [this, randomCode](JXVirtualDevice& device) {
        // A wrong code leaves the phase and the expected code as they are, so the app can try
        // again.
        if (randomCode != device.binding.randomCode) {
            reportLocked(device, code(JXDeviceBindState::RandomCodeWrong));
            return;
        }
        device.binding.phase = JXVirtualDevice::BindPhase::Matched;
        device.binding.randomCode.clear();
        reportLocked(device, code(JXDeviceBindState::MatchingConfirmed));
    });
}

void JXBindingSimulation::registerLocked(const std::string& deviceId, const std::string& mac)
{
    answerLocked(mac, JXVirtualDevice::BindPhase::WaitingRegistration, [this, deviceId](JXVirtualDevice& device) {
        if (deviceId.empty()) {
            m_context.log("device " + device.mac() + " refuses an empty device id");
            endLocked(device, code(JXDeviceBindState::Failed));
            return;
        }
        device.registeredId = deviceId;
        device.live()->setDeviceId(deviceId);
        m_context.log("device " + device.mac() + " registered as " + deviceId);
        // A wristband asks for its code next and ends up Matched, so it does not reach the user
        // number step on this path.
        if (device.deviceType() == static_cast<unsigned>(JXDeviceType::Wristband)) {
            askForCodeLocked(device);
            reportLocked(device, code(JXDeviceBindState::RandomCodeNeeded));
            return;
        }
        device.binding.phase = JXVirtualDevice::BindPhase::WaitingUserNumber;
        reportLocked(device, code(JXDeviceBindState::BindConfirmed));
    });
}

void JXBindingSimulation::inputUserNumberLocked(std::uint8_t userNumber, bool bindResult, const std::string& mac)
{
    answerLocked(mac, JXVirtualDevice::BindPhase::WaitingUserNumber, [this, userNumber, bindResult](JXVirtualDevice& device) {
        if (bindResult) {
            device.userNumber = userNumber;
            m_context.log("device " + device.mac() + " bound to user number " + std::to_string(userNumber));
        } else {
            m_context.log("device " + device.mac() + " binding declined");
        }
        // Accepted or declined, the binding ends without a further report; a declined one leaves
        // the stored user number unchanged.
        endLocked(device, std::nullopt);
    });
}

void JXBindingSimulation::cancelLocked(const std::string& mac)
{
    auto* device = m_context.findLocked(mac);
    if (!device || device->binding.phase == JXVirtualDevice::BindPhase::None)
        return;
    m_context.log("binding of " + device->mac() + " ended");
    // Unlike failLocked(), this reports no state to the delegate. Replies still scheduled find the
    // phase changed and do nothing.
    endLocked(*device, std::nullopt);
}
