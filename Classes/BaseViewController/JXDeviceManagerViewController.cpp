/*
 * Gives device screens their shared data access: it reads the stored setting for the device and
 * type, falls back to a default object, and sends changed settings to the device. Sending passes
 * through a wait indicator and a result hint and ends in updateUIWithResult. Device and setting
 * type must be set before settingData or sendData is used.
 */
#include "BaseViewController/JXDeviceManagerViewController.h"

#include "JXBluetooth/JXDeviceSettingClass.h"
#include "QVBluetoothUIKit/HUD/UIViewController+QVWProgressHUD.h"
#include "QVDeviceManager/Core/QVDeviceManager.h"
#include "QVDeviceManager/Interface/Model/QVDevice.h"
#include "dispatch/DispatchQueue.h"

namespace {

constexpr double kResultHintDuration = 1.0;

// Gives "0" up to count - 1: 24 ends with "23". A count of 0 gives an empty list.
std::vector<std::string> numbersBelow(int count)
{
    std::vector<std::string> texts;
    texts.reserve(count);
    for (int i = 0; i < count; ++i)
        texts.push_back(std::to_string(i));
    return texts;
}

} // namespace

std::shared_ptr<QVDeviceManager> JXDeviceManagerViewController::deviceManager()
{
    return QVDeviceManager::shareInstance();
}

QVSettingUtil::SettingData JXDeviceManagerViewController::settingData()
{
    QVSettingUtil::SettingData stored;
    // Without a device, or with one that has no id yet, the store is not asked and the default
    // below is used.
    if (m_device && m_device->id())
        stored = deviceManager()->getSettingDataWithDeviceId(*m_device->id(), m_settingType);
    if (!std::holds_alternative<std::monostate>(stored))
        return stored;
    if (auto fallback = defaultData())
        return fallback;
    return {};
}

QVSettingUtil::Setting JXDeviceManagerViewController::defaultData()
{
    // The class is looked up by the setting type at run time; a type without one gives null, and
    // settingData then returns an empty value.
    const ClassInfo* settingClass = jx_deviceSettingClass(m_settingType);
    if (!settingClass)
        return nullptr;
    // An object that does not implement the setting protocol also ends up as null here.
    return std::dynamic_pointer_cast<JXDeviceSettingProtocol>(settingClass->make());
}

void JXDeviceManagerViewController::sendData(const std::shared_ptr<NSObject>& data)
{
    showActivityIndicatorHUDWithMessage(*this, std::nullopt);
    // Held weakly, so a pending write does not keep a closed screen alive.
    std::weak_ptr<JXDeviceManagerViewController> weakSelf = weakFrom(this);
    deviceManager()->sendData(data, m_device, [weakSelf](JXWriteResult result, const std::shared_ptr<NSObject>&) {
        // Always a later turn, even when the result came on the main queue already.
        dispatch_async(dispatch_get_main_queue(), [weakSelf, result] {
            auto self = weakSelf.lock();
            if (!self)
                return;
            hideActivityIndicatorHUD(*self);
            showHintMessage(*self, result == JXWriteResult::Success ? "设置成功" : "设置失败", kResultHintDuration);
            self->updateUIWithResult(result);
        });
    });
}

// Does nothing here; screens override it to react once the hint is shown.
void JXDeviceManagerViewController::updateUIWithResult(JXWriteResult)
{
}

const std::vector<std::string>& JXDeviceManagerViewController::hours()
{
    // Empty counts as not built yet: a list given through setHours stays, while setting an empty
    // one brings back the numbers.
    if (m_hours.empty())
        m_hours = numbersBelow(24);
    return m_hours;
}

const std::vector<std::string>& JXDeviceManagerViewController::minutes()
{
    if (m_minutes.empty())
        m_minutes = numbersBelow(60);
    return m_minutes;
}
