#pragma once

#include "JXBluetooth/JXDeviceManagerProtocol.h"
#include "QVBluetoothUIKit/BaseViewController/QVWBaseViewController.h"
#include "QVDeviceManager/Interface/DB/CoreData/QVSettingUtil.h"

#include <memory>
#include <string>
#include <vector>

class NSObject;
class QVDevice;
class QVDeviceManager;

// The base of every screen that works on one bound device: the device and the setting it
// edits, the stored setting object (or a fresh default), and the one road by which a screen
// writes a setting to its device.
class JXDeviceManagerViewController : public QVWBaseViewController {
public:
    static std::shared_ptr<QVDeviceManager> deviceManager();

    const std::shared_ptr<QVDevice>& device() const { return m_device; }
    void setDevice(std::shared_ptr<QVDevice> device) { m_device = std::move(device); }
    unsigned settingType() const { return m_settingType; }
    void setSettingType(unsigned settingType) { m_settingType = settingType; }

    // The stored setting of the device, asked anew on every call; the default when nothing is
    // stored (nothing when the code has no setting class either).
    QVSettingUtil::SettingData settingData();
    // A fresh object of the framework's class for the setting type, null when there is none.
    virtual QVSettingUtil::Setting defaultData();

    // Writes the setting behind a wait indicator, then shows "设置成功" or "设置失败" and
    // calls updateUIWithResult, in a later main-queue turn; nothing when the screen is gone.
    void sendData(const std::shared_ptr<NSObject>& data);
    // Called after every send with the device's result: Success, or another code of the
    // framework or the device.
    virtual void updateUIWithResult(JXWriteResult result);

    // "0" to "23" and "0" to "59", without leading zeros, built once per screen.
    const std::vector<std::string>& hours();
    const std::vector<std::string>& minutes();
    void setHours(std::vector<std::string> hours) { m_hours = std::move(hours); }
    void setMinutes(std::vector<std::string> minutes) { m_minutes = std::move(minutes); }

private:
    std::shared_ptr<QVDevice> m_device;
    unsigned m_settingType { 0 };
    std::vector<std::string> m_hours;
    std::vector<std::string> m_minutes;
};
