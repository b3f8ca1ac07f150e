#pragma once

#include "JXBluetooth/JXDeviceBindDelegate.h"
#include "JXBluetooth/JXDeviceDelegate.h"
#include "JXBluetooth/JXDeviceManagerDelegate.h"
#include "JXBluetooth/JXDeviceManagerProtocol.h"
#include "JXBluetooth/JXK7SettingEventRemindData.h"
#include "QVDeviceManager/Core/QVDeviceManagerDelegate.h"
#include "QVDeviceManager/Interface/DB/CoreData/QVSettingUtil.h"
#include "QVDeviceManager/Interface/Model/QVEApplyDeviceIdInfo.h"
#include "QVDeviceManager/Interface/Model/QVEProductInfo.h"
#include "dispatch/DispatchQueue.h"
#include "foundation/Value.h"
#include "runtime/NSObject.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class Device;
class DeviceUser;
class NSError;
class NSURLSessionTask;
struct NSNotification;
class QVDevice;
class QVBaseRequest;
class QVLocalDataHelper;

// The device hub: the one object that talks to the Bluetooth framework and the door through
// which screens reach devices. It keeps the cache of device objects, logs a user in and out of
// the per-user store, turns the framework's callbacks into broadcasts to its listeners on the
// main queue, searches, sends settings and keeps the active wristband.
//
// Bluetooth callbacks arrive on the framework's thread; the cache is guarded by its own lock,
// and the store is touched on the main thread only.
class QVDeviceManager : public NSObject, public JXDeviceManagerDelegate, public JXDeviceDelegate, public JXDeviceBindDelegate {
public:
    static std::shared_ptr<QVDeviceManager> shareInstance();
    static std::string getVersion() { return "5.1.0"; }

    // Lifecycle and login

    // The logged-in user id (decimal text); nullopt while logged out.
    std::optional<std::string> currentUserId() const;
    const dispatch_queue_t& isolationQueue() const { return m_isolationQueue; }
    const std::shared_ptr<JXDeviceManagerProtocol>& jxDeviceManager() const { return m_jxDeviceManager; }
    QVLocalDataHelper& localDataHelper() const { return *m_localDataHelper; }

    // Closes the previous user's store, opens this user's, then pulls from the server and
    // retries queued uploads. Any thread: the store's part runs on the main queue, at once when
    // called there.
    void loginWithUserId(const std::string& userId);
    // Closes the store and forgets the monitored devices. Any thread, as loginWithUserId.
    void logout();
    void saveDataBase();

    // Listeners are held weakly, each once.
    void addDelegate(const std::shared_ptr<QVDeviceManagerDelegate>& delegate);
    void removeDlegate(const QVDeviceManagerDelegate* delegate);
    // Calls every live listener; the caller chooses the queue.
    void broadcast(const std::function<void(QVDeviceManagerDelegate&)>& call);

    bool isBluetoothEnabled() const;

    // Devices

    // The logged-in user's stored devices in the store's order, each joined with the live
    // device of its MAC address; the cache is rebuilt from them. nullopt while logged out.
    // Main thread.
    std::optional<std::vector<std::shared_ptr<QVDevice>>> getBoundDevices();
    std::optional<std::vector<std::shared_ptr<QVDevice>>> getBoundBandDevices();
    // With two or more bound wristbands the first active one, with one that one whatever its
    // flag, else null.
    std::shared_ptr<QVDevice> getActivityDevice();
    // A copy of the cache: device id to device.
    std::map<std::string, std::shared_ptr<QVDevice>> devices() const;
    std::shared_ptr<QVDevice> getDeviceInfo(const std::string& deviceId) const;
    // The cached device of the row's id, now holding this row; a new cached one when none.
    std::shared_ptr<QVDevice> getLSDeviceWithDevice(const std::shared_ptr<Device>& device);
    // A live device with a device id: the cached device of that id, now holding this live
    // device (a new cached one when none). Without an id but with a MAC address: a new,
    // uncached device. Otherwise null. Any thread.
    std::shared_ptr<QVDevice> getLSDeviceWithBlueDevice(const std::shared_ptr<JXDeviceProtocol>& blueDevice);

    // Search

    // The device (null for one with neither id nor MAC address) and its signal strength.
    using SearchBlock = std::function<void(const std::shared_ptr<QVDevice>& device, int rssi)>;
    // Reports every device the framework finds, on the main queue, until stopSearchDevice. The
    // caller decides how long to look and how to order what it found.
    void searchDeviceBlock(SearchBlock block);
    void stopSearchDevice();

    // Sending to a device

    // The framework's result (or the device's own refusal code) and an object that is always null.
    using SendCompletion = std::function<void(JXWriteResult result, const std::shared_ptr<NSObject>& object)>;
    // An object that is no setting gets NotASetting at once, on the caller's thread, and touches
    // nothing. Otherwise the setting is written to the device by its MAC address; once written
    // it is stored as the device's setting and pushed to the server. The result arrives on the
    // main queue; 11 when the device took the setting but the store could not write it (it is
    // pushed all the same).
    void sendData(const std::shared_ptr<NSObject>& setting, const std::shared_ptr<QVDevice>& device, SendCompletion completion);
    // Deletes the alarm on the device and, once done, from the stored list.
    void deleteWithEventReminder(const std::shared_ptr<JXK7SettingEventRemindData>& reminder, const std::shared_ptr<QVDevice>& device,
        SendCompletion completion);
    QVSettingUtil::SettingData getSettingDataWithDeviceId(const std::string& deviceId, unsigned long settingType);

    // Queue helpers

    // At once on the main thread, else posted to the main queue.
    static void runMainBlock(std::function<void()> block);
    void runBlockInIsolationQueue(std::function<void()> block);

    // Active wristband

    // Applies the server's active flags (entries of "deviceId", "isActive", "lastDataTime",
    // "userId") to the logged-in user's stored devices and saves. Main thread. Every answer of
    // the server that comes here is newer than a pull still under way, which is then sent again
    // rather than stored.
    void dealActiveDeviceData(const Value& list);
    // Makes a single bound wristband the active one, then has the framework monitor every
    // bound device except the inactive wristbands. Main thread.
    void resetActiveDevice();
    // Asks the server to make the device the user's active wristband; on its 200 applies the
    // returned flags and chooses again. The completion gets the server's code and message, or
    // (0, "参数错误") without a device id, and runs on the main queue.
    void setActiveDevice(const std::optional<std::string>& deviceId, std::function<void(int code, const std::string& msg)> completion);
    // Pulls from the server, then chooses the active wristband again.
    void refreshDevices();

    // Bluetooth framework callbacks
    void deviceManagerStateDidUpdate(const std::shared_ptr<JXDeviceManagerProtocol>& manager) override;
    void deviceDidUpdateConnectStatus(const std::shared_ptr<JXDeviceProtocol>& device) override;
    void deviceDidUpdateBatteryStatus(const std::shared_ptr<JXDeviceProtocol>& device) override;
    void deviceDidReadyToReceiveData(const std::shared_ptr<JXDeviceProtocol>& device) override;

    // Bind

    // Device-path results are 0 for success; server-path results a code (200 for success) and
    // a message. A failed request gives its error code and this message.
    static constexpr const char* kNetworkFailureMessage = "网络未连接，请检查网络并重试";
    using CodeMessageBlock = std::function<void(int code, const std::string& msg)>;
    // The stored device row and its stored users of a successful bind; null and empty otherwise.
    using BindBlock = std::function<void(int code, const std::string& msg, const std::shared_ptr<Device>& device,
        const std::vector<std::shared_ptr<DeviceUser>>& users)>;
    using ApplyDeviceIdBlock = std::function<void(int code, const std::string& msg, const std::optional<std::string>& deviceId,
        const std::optional<std::string>& mac)>;
    using ApplyThirdDeviceIdBlock = std::function<void(int code, const std::string& msg, const std::optional<std::string>& deviceId)>;

    // Starts the framework's binding of the device with the hub as bind delegate.
    void pairDevice(const std::shared_ptr<QVDevice>& device);
    // The random code the user typed, for the wristband of the device's MAC address.
    void inputCode(const std::string& code, const std::shared_ptr<QVDevice>& deviceInfo);
    void cancelPair(const std::shared_ptr<QVDevice>& device);
    // Posts the bind state to every delegate on the main queue.
    void callBindDelegate(QVDeviceBindState state, const std::shared_ptr<QVDevice>& device, int netCode, const std::string& netMsg);
    // The framework's bind progress (JXDeviceBindState); any thread.
    void device(const std::shared_ptr<JXDeviceProtocol>& device, unsigned bindState) override;

    // A refusal reports "" as message; the completion runs on the main queue.
    void applyDeviceIdWithInfo(const QVEApplyDeviceIdInfo& info, ApplyDeviceIdBlock completion);
    // Binds the device to the user; a 200 reply replaces the device's stored rows with the
    // server's before the completion hears of it.
    void bindDeviceWithDeviceId(const std::optional<std::string>& deviceId, const std::optional<std::string>& userId, BindBlock completion);
    // Binding by QR code, handled like bindDeviceWithDeviceId.
    void bindingDeviceuserId(const std::optional<std::string>& userId, const std::optional<std::string>& qrCode, long long userNo,
        BindBlock completion);
    void applyThirdDeviceIdWithInfo(const QVEApplyDeviceIdInfo& info, ApplyThirdDeviceIdBlock completion);
    // Unbinds the device from the logged-in user.
    void unbindDeviceWithId(const std::string& deviceId, CodeMessageBlock completion);
    // On success the user's stored device goes and the devices are pulled again.
    void unBindingDevice(const std::string& deviceId, const std::optional<std::string>& userId, CodeMessageBlock completion);

    // The stored device of the live device's id, deleted or not.
    std::shared_ptr<Device> getPairDevice(const std::shared_ptr<JXDeviceProtocol>& live);
    // Looks for the scale of the MAC address; the type is not used.
    void findTargetDevice(const std::string& mac, unsigned type, std::function<void(bool found)> completion);
    void cancelFindTargetDevice();

    // Product catalogue: productList.json of QVDeviceManager.bundle, read anew on every call.
    std::optional<Value> getProductInfoDic();
    std::vector<QVEProductInfo> getProductListAryWithResultDic(const Value& dictionary);
    std::vector<QVEProductInfo> productInfoListFormDictArray(const Value& array);
    std::vector<QVEProductInfo> getProductInfoListAry();

    // Sync

    // The reply dictionary of a parsed reply, whatever its "code".
    using ReplyBlock = std::function<void(const std::shared_ptr<NSURLSessionTask>& task, const Value& reply)>;
    using FailureBlock = std::function<void(const std::shared_ptr<NSURLSessionTask>& task, const std::shared_ptr<NSError>& error)>;
    // Whether the server knew the device's last upload, and its stored row.
    using LastUploadBlock = std::function<void(bool success, const std::shared_ptr<Device>& device)>;

    // Sends through the server client; both outcomes are posted to the main queue.
    void sendRequest(const std::shared_ptr<QVBaseRequest>& request, ReplyBlock complete, FailureBlock failure);
    // Pulls what changed on the server since the user's last pull into the store, then chooses
    // the active wristband again. Run at login and after binding. Any thread.
    void syncFromServerCompletion(CodeMessageBlock completion);
    // Pushes the unsynced devices, status and settings in one request. A row is marked synced
    // only when it has not changed since it was sent.
    void syncToServerCompletion(CodeMessageBlock completion);
    // Single pushes: (200, "无需同步") with nothing to send, (0, "失败") for a refusal and
    // (10000, "失败") for a failed request.
    void syncDeviceToServerCompletion(CodeMessageBlock completion);
    void syncDeviceStatusToServerCompletion(CodeMessageBlock completion);
    void syncDeviceSettingToServerCompletion(CodeMessageBlock completion);
    void syncDeviceLastUploadTime(const std::string& deviceId, LastUploadBlock completion);

    // Measurement intake

    // A record from a monitored device: queued by type, then uploaded. Codes without a handler
    // are dropped. Any thread.
    void device(const std::shared_ptr<JXDeviceProtocol>& device, const std::shared_ptr<JXMeasurementData>& data) override;
    // The exercise type the server knows for a device's sport mode; 0 for modes outside 1 to 20.
    static long exerciseTypeWithSportMode(long sportMode);

    // OTA

    // The code, message and firmware data dictionary of a firmware check.
    using FirmwareCompletion = std::function<void(int code, const std::string& msg, const Value& data)>;
    // Asks the server for the device's newest firmware. On the main queue: (200, msg, data),
    // data null when nothing newer exists; the server's other code and message with null; the
    // failure's code and the network message; (0, "参数为nil") at once, with nothing sent,
    // when an argument other than the unused model is missing.
    void checkFirmwareModel(const std::optional<std::string>& model, const std::optional<std::string>& hardwareVersion,
        const std::optional<std::string>& softwareVersion, const std::optional<std::string>& deviceId, FirmwareCompletion Completion);
    // Upgrades the device from a downloaded firmware file. The progress (whole percent) and
    // the framework's result pass through unchanged, on the framework's thread.
    void upgradDevice(const std::string& deviceId, const std::string& filePath, std::function<void(int percent)> progress,
        std::function<void(int result)> completion);
    void cancelUpgradeDevice(const std::string& mac);
    // Stores the device's new firmware version as a local change and pushes it. Main thread.
    void updateDeviceVersion(const std::string& version, const std::shared_ptr<Device>& device);

    QVDeviceManager();

private:
    void init();
    void setCurrentUserId(std::optional<std::string> userId);
    void applicationWillTerminate(const NSNotification&);
    // Sends the setting; on the main queue, runs stored() when it was written, then the
    // completion, with 11 when stored() could not write it.
    void sendSetting(const std::shared_ptr<JXDeviceSettingProtocol>& setting, const std::shared_ptr<QVDevice>& device,
        std::function<bool(const std::string& deviceId)> stored, SendCompletion completion);
    // Posts a broadcast of the device to the main queue.
    void broadcastOnMain(const std::shared_ptr<QVDevice>& device, void (QVDeviceManagerDelegate::*method)(const std::shared_ptr<QVDevice>&));

    QVLocalDataHelper* m_localDataHelper;
    dispatch_queue_t m_isolationQueue;
    std::shared_ptr<JXDeviceManagerProtocol> m_jxDeviceManager;

    // Answers of the server about the user's devices applied to the store so far.
    std::atomic<unsigned long long> m_devicesAnswered { 0 };
    mutable std::mutex m_mutex;
    std::optional<std::string> m_currentUserId;
    std::map<std::string, std::shared_ptr<QVDevice>> m_devices;
};
