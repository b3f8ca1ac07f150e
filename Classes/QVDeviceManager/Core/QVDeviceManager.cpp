/*
 * Holds the shared manager that joins the local store, the Bluetooth framework and the app's
 * delegates. Login opens the user's database and starts a pull; stored rows and scanned devices
 * are then merged into QVDevice objects in m_devices, keyed by device id. A setting goes to the
 * band first and is stored and pushed only after the band accepts it. m_mutex guards the user id
 * and the device cache, while store work in login, logout and setting writes is moved to the main
 * thread.
 */
#include "QVDeviceManager/Core/QVDeviceManager.h"

#include "JXBluetooth/JXBluetooth.h"
#include "QVBluetoothUIKitFoundation/FoundationExtension/NSString+QVWAddition.h"
#include "QVDeviceManager/ConstantConversion/QVDevice+Utility.h"
#include "QVDeviceManager/Interface/DB/CoreData/QVLocalDataHelper.h"
#include "QVDeviceManager/Interface/DeviceManager/jxReceiveDataManager.h"
#include "QVDeviceManager/Interface/Model/QVDevice.h"
#include "QVDeviceManager/QVDeviceManagerClasses.h"
#include "QVDeviceManager/Utils/NSObject+JXMultiDelegate.h"
#include "QVNetwork/QVLoadProtocolPlist.h"
#include "dispatch/RunLoop.h"
#include "foundation/NSNotificationCenter.h"

namespace {

constexpr const char* kApplicationWillTerminateNotification = "UIApplicationWillTerminateNotification";

} // namespace

std::shared_ptr<QVDeviceManager> QVDeviceManager::shareInstance()
{
    // The shared pointer is held by a heap object that is never deleted, so the manager outlives
    // static destruction at exit. init must not call shareInstance, because that would re-enter
    // this initialiser while it is still running.
    static auto* instance = [] {
        registerQVDeviceManagerClasses();
        auto manager = std::make_shared<QVDeviceManager>();
        // A separate step from the constructor, because init needs a shared pointer to the manager
        // and none exists until make_shared has returned.
        manager->init();
        return new std::shared_ptr<QVDeviceManager>(std::move(manager));
    }();
    return *instance;
}

QVDeviceManager::QVDeviceManager()
    : m_localDataHelper(&QVLocalDataHelper::shareInstance())
    , m_isolationQueue(dispatch_queue_create("com.deviceManager.isolationQueue", DISPATCH_QUEUE_SERIAL))
{
}

void QVDeviceManager::init()
{
    QVLoadProtocolPlist::loadDeviceNetworkPlist();
    auto self = sharedFrom(this);
    NSNotificationCenter::defaultCenter().addObserver(self, &QVDeviceManager::applicationWillTerminate, kApplicationWillTerminateNotification);
    m_jxDeviceManager = JXBluetooth::getDeviceManagerWithDeviceTypes({ 1, 2, 3 });
    // Devices left in the framework are dropped before the delegates are set.
    m_jxDeviceManager->deleteAll();
    m_jxDeviceManager->setDeviceManagerDelegate(std::weak_ptr<JXDeviceManagerDelegate>(self));
    m_jxDeviceManager->setDelegate(std::weak_ptr<JXDeviceDelegate>(self));
}

// Returns a copy made under the lock, so it can be used from any thread; nullopt means nobody is
// logged in.
std::optional<std::string> QVDeviceManager::currentUserId() const
{
    std::lock_guard lock(m_mutex);
    return m_currentUserId;
}

void QVDeviceManager::setCurrentUserId(std::optional<std::string> userId)
{
    std::lock_guard lock(m_mutex);
    m_currentUserId = std::move(userId);
}

// The store belongs to the main thread: a call from another thread is carried out there.
void QVDeviceManager::loginWithUserId(const std::string& userId)
{
    std::weak_ptr<QVDeviceManager> weakSelf = weakFrom(this);
    runMainBlock([weakSelf, userId] {
        auto self = weakSelf.lock();
        if (!self)
            return;
        CoreDataManager& store = self->m_localDataHelper->dataManager();
        store.cleanUp();
        // The order matters: the old store is closed off first, and the id and database must both
        // be set before the pull, which builds its mark key from the id and writes its rows into
        // that database. A pull still under way for the former user sees the new id and discards
        // its rows.
        self->setCurrentUserId(userId);
        store.setDataBase(userId);
        self->syncFromServerCompletion(nullptr);
    });
    // The measurement queue has its own database and queue: its uploads need not wait for the
    // main thread.
    jxReceiveDataManager::shareInstance()->tryUploadAllDataForUserId(userId);
}

// Clearing the user id also makes getBoundDevices return nullopt and a pull still under way drop
// its rows.
void QVDeviceManager::logout()
{
    std::weak_ptr<QVDeviceManager> weakSelf = weakFrom(this);
    runMainBlock([weakSelf] {
        auto self = weakSelf.lock();
        if (!self)
            return;
        self->m_localDataHelper->dataManager().cleanUp();
        self->setCurrentUserId(std::nullopt);
        self->m_jxDeviceManager->deleteAll();
    });
}

void QVDeviceManager::saveDataBase()
{
    m_localDataHelper->dataManager().saveContext();
}

void QVDeviceManager::applicationWillTerminate(const NSNotification&)
{
    saveDataBase();
}

void QVDeviceManager::addDelegate(const std::shared_ptr<QVDeviceManagerDelegate>& delegate)
{
    jx_addDelegate(*this, delegate);
}

void QVDeviceManager::removeDlegate(const QVDeviceManagerDelegate* delegate)
{
    jx_removeDelegate(*this, delegate);
}

void QVDeviceManager::broadcast(const std::function<void(QVDeviceManagerDelegate&)>& call)
{
    jx_performforProtocol<QVDeviceManagerDelegate>(*this, call);
}

bool QVDeviceManager::isBluetoothEnabled() const
{
    return m_jxDeviceManager->state() == JXDeviceManagerState::PoweredOn;
}

void QVDeviceManager::deviceManagerStateDidUpdate(const std::shared_ptr<JXDeviceManagerProtocol>& manager)
{
    // Read now and copied into the block, so delegates hear the state that belongs to this
    // callback even if Bluetooth changes again before the main queue gets to it.
    JXDeviceManagerState state = manager ? manager->state() : m_jxDeviceManager->state();
    std::weak_ptr<QVDeviceManager> weakSelf = weakFrom(this);
    dispatch_async(dispatch_get_main_queue(), [weakSelf, state] {
        if (auto self = weakSelf.lock())
            self->broadcast([state](QVDeviceManagerDelegate& delegate) { delegate.onBluetoothStateChange(state); });
    });
}

// Rebuilds the device cache from the stored rows of the current user. nullopt means no user, while
// an empty list means a user without bound devices.
std::optional<std::vector<std::shared_ptr<QVDevice>>> QVDeviceManager::getBoundDevices()
{
    auto userId = currentUserId();
    if (!userId || isEmptyString(*userId))
        return std::nullopt;
    auto rows = m_localDataHelper->getDeviceListWithUserId(integerValue(*userId));
    {
        // The lock covers only the clearing, since getLSDeviceWithDevice takes it again for each
        // row. Objects handed out earlier stay alive with their holders but are no longer the
        // cached ones.
        std::lock_guard lock(m_mutex);
        m_devices.clear();
    }
    std::vector<std::shared_ptr<QVDevice>> bound;
    bound.reserve(rows.size());
    for (const auto& row : rows) {
        auto device = getLSDeviceWithDevice(row);
        // Links the stored row with the framework's device of the same address; a row without an
        // address is looked up as "".
        device->setBlueDevice(m_jxDeviceManager->deviceWithMac(row->mac().value_or("")));
        bound.push_back(std::move(device));
    }
    return bound;
}

std::optional<std::vector<std::shared_ptr<QVDevice>>> QVDeviceManager::getBoundBandDevices()
{
    auto bound = getBoundDevices();
    if (bound)
        std::erase_if(*bound, [](const std::shared_ptr<QVDevice>& device) { return !isBandDevice(*device); });
    return bound;
}

// Returns a copy of the map, so callers can walk it without the lock, but the QVDevice objects in
// it are shared.
std::map<std::string, std::shared_ptr<QVDevice>> QVDeviceManager::devices() const
{
    std::lock_guard lock(m_mutex);
    return m_devices;
}

std::shared_ptr<QVDevice> QVDeviceManager::getDeviceInfo(const std::string& deviceId) const
{
    std::lock_guard lock(m_mutex);
    auto found = m_devices.find(deviceId);
    return found == m_devices.end() ? nullptr : found->second;
}

// Keeps one QVDevice per id, so a row and a scanned device with the same id end up in the same
// object. Rows without an id get a fresh object each time and are not cached.
std::shared_ptr<QVDevice> QVDeviceManager::getLSDeviceWithDevice(const std::shared_ptr<Device>& device)
{
    if (!device)
        return nullptr;
    std::string id = device->id().value_or("");
    if (id.empty())
        return QVDevice::initWithDevice(device);
    std::lock_guard lock(m_mutex);
    // The index operator adds a null entry for an unknown id, which the else branch fills before
    // the lock is released.
    auto& cached = m_devices[id];
    if (cached)
        cached->setDevice(device);
    else
        cached = QVDevice::initWithDevice(device);
    return cached;
}

std::shared_ptr<QVDevice> QVDeviceManager::getLSDeviceWithBlueDevice(const std::shared_ptr<JXDeviceProtocol>& blueDevice)
{
    if (!blueDevice)
        return nullptr;
    std::string id = blueDevice->deviceId();
    // A scanned device without an id can still be shown by its address, uncached; with neither id
    // nor address there is nothing to tell it by, so the result is null.
    if (id.empty())
        return blueDevice->mac().empty() ? nullptr : QVDevice::initWithBlueDevice(blueDevice);
    std::lock_guard lock(m_mutex);
    auto& cached = m_devices[id];
    if (cached)
        cached->setBlueDevice(blueDevice);
    else
        cached = QVDevice::initWithBlueDevice(blueDevice);
    return cached;
}

// Each find is turned into a QVDevice on the framework's callback and delivered on the main queue.
// The block must accept a null device, which getLSDeviceWithBlueDevice returns for one without id
// and address.
void QVDeviceManager::searchDeviceBlock(SearchBlock block)
{
    std::weak_ptr<QVDeviceManager> weakSelf = weakFrom(this);
    m_jxDeviceManager->searchDeviceWithDeviceTypes(std::nullopt, [weakSelf, block](const std::shared_ptr<JXDeviceProtocol>& blueDevice) {
        auto self = weakSelf.lock();
        if (!self || !block)
            return;
        auto device = self->getLSDeviceWithBlueDevice(blueDevice);
        int rssi = blueDevice ? blueDevice->rssi() : 0;
        dispatch_async(dispatch_get_main_queue(), [block, device, rssi] { block(device, rssi); });
    });
}

void QVDeviceManager::stopSearchDevice()
{
    m_jxDeviceManager->stopSearch();
}

// An object that is not a setting is refused at once on the caller's thread; other answers come
// later on the main queue.
void QVDeviceManager::sendData(const std::shared_ptr<NSObject>& setting, const std::shared_ptr<QVDevice>& device, SendCompletion completion)
{
    auto model = std::dynamic_pointer_cast<JXDeviceSettingProtocol>(setting);
    if (!model) {
        if (completion)
            completion(JXWriteResult::NotASetting, nullptr);
        return;
    }
    // The lambda owns the model, so the setting lives until the band has answered and it can be
    // saved.
    sendSetting(model, device, [model](const std::string& deviceId) { return QVSettingUtil::saveSettingData(*model, deviceId); }, std::move(completion));
}

// Takes the same route as sendData, but the store step deletes the reminder instead of saving it.
void QVDeviceManager::deleteWithEventReminder(const std::shared_ptr<JXK7SettingEventRemindData>& reminder, const std::shared_ptr<QVDevice>& device,
    SendCompletion completion)
{
    if (!reminder) {
        if (completion)
            completion(JXWriteResult::NotASetting, nullptr);
        return;
    }
    reminder->enable = true;
    sendSetting(reminder, device, [reminder](const std::string& deviceId) { return QVSettingUtil::deleteEventReminder(*reminder, deviceId); },
        std::move(completion));
}

// Sends the setting to the band and calls stored only after success, so the store does not hold a
// setting the band refused. Address and id are read up front, so later changes to the device do
// not affect this send.
void QVDeviceManager::sendSetting(const std::shared_ptr<JXDeviceSettingProtocol>& setting, const std::shared_ptr<QVDevice>& device,
    std::function<bool(const std::string& deviceId)> stored, SendCompletion completion)
{
    std::string mac = device ? device->mac() : std::string();
    std::optional<std::string> deviceId = device ? device->id() : std::nullopt;
    std::weak_ptr<QVDeviceManager> weakSelf = weakFrom(this);
    m_jxDeviceManager->sendDataModel(setting, mac, [weakSelf, deviceId, stored, completion](int code) {
        // The store belongs to the main thread: write the setting there, not on the framework's.
        dispatch_async(dispatch_get_main_queue(), [weakSelf, result = static_cast<JXWriteResult>(code), deviceId, stored, completion] {
            auto self = weakSelf.lock();
            JXWriteResult answer = result;
            // Without a device id there is no row to write to: nothing is stored or pushed, and
            // the band's own result is passed on. If the band succeeds but stored returns false,
            // the caller gets NotStored although the push still starts.
            if (self && result == JXWriteResult::Success && deviceId && !deviceId->empty()) {
                // A setting the store could not write is still pushed from memory, but the host
                // is not told that it is kept.
                if (!stored(*deviceId))
                    answer = JXWriteResult::NotStored;
                // This only queues the push, so the completion below runs before any rows are
                // collected or sent.
                self->syncDeviceSettingToServerCompletion(nullptr);
            }
            if (completion)
                completion(answer, nullptr);
        });
    });
}

QVSettingUtil::SettingData QVDeviceManager::getSettingDataWithDeviceId(const std::string& deviceId, unsigned long settingType)
{
    return QVSettingUtil::settingDataWithDeviceId(deviceId, settingType);
}

// Calls one delegate method, given as a member pointer, on the registered delegates from the main
// queue. The block shares ownership of the device, so it stays valid until they have been told.
void QVDeviceManager::broadcastOnMain(const std::shared_ptr<QVDevice>& device, void (QVDeviceManagerDelegate::*method)(const std::shared_ptr<QVDevice>&))
{
    std::weak_ptr<QVDeviceManager> weakSelf = weakFrom(this);
    dispatch_async(dispatch_get_main_queue(), [weakSelf, device, method] {
        if (auto self = weakSelf.lock())
            self->broadcast([&](QVDeviceManagerDelegate& delegate) { (delegate.*method)(device); });
    });
}
