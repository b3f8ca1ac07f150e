/*
 * Takes a device from pairing to a stored, bound row, and out again on unbinding. Bind states from
 * the Bluetooth framework enter through device(live, bindState), which either starts a server
 * request or tells the delegates at once. A successful bind reply is first written to the local
 * database, then a refresh of the devices is started, and only then do the completion and the
 * delegates hear of it. Request callbacks that need the manager hold it weakly and lock it when
 * the reply comes, so a reply that outlives the manager stores nothing. The remaining code applies
 * for ids, searches for scales and reads the bundled product catalogue.
 */
#include "QVDeviceManager/Core/QVDeviceManager.h"

#include "QVDeviceManager/Interface/DB/CoreData/QVLocalDataHelper.h"
#include "QVDeviceManager/Interface/DB/CoreData/QVServerRows.h"
#include "QVDeviceManager/Interface/Model/QVDevice.h"
#include "QVDeviceManager/Interface/Model/QVMacAddress.h"
#include "QVDeviceManager/Interface/Model/QVProductTypeCode.h"
#include "QVDeviceManager/NetworkRequest/DeviceManagerNetworkProtocols/QVApplyDeviceId/QVApplyDeviceIdRequest.h"
#include "QVDeviceManager/NetworkRequest/DeviceManagerNetworkProtocols/QVApplyThirdDeviceId/QVApplyThirdDeviceIdRequest.h"
#include "QVDeviceManager/NetworkRequest/DeviceManagerNetworkProtocols/QVBindDevice/QVBindDeviceRequest.h"
#include "QVDeviceManager/NetworkRequest/DeviceManagerNetworkProtocols/QVBindDeviceByDeviceId/QVBindDeviceByDeviceIdRequest.h"
#include "QVDeviceManager/NetworkRequest/DeviceManagerNetworkProtocols/QVUnBindingDeviceByDeviceId/QVUnBindingDeviceByDeviceIdRequest.h"
#include "QVDeviceManager/Utils/QVDataUtil.h"
#include "QVNetwork/QVBaseResponse.h"
#include "QVNetwork/QVReplyEnvelope.h"
#include "QVNetwork/QVServerHosts.h"
#include "QVNetwork/RequestMap.h"
#include "QVNetwork/ServerCommunicationManager.h"
#include "foundation/Data.h"
#include "foundation/NSBundle.h"
#include "foundation/NSString.h"

namespace {

// Goes out with code 0 when a required id is missing, before any request is built.
constexpr const char* kBadArguments = "参数错误";
// A 200 reply without the id or the device row it should carry counts as invalid data.
constexpr int kBadReplyCode = QVResponseRetInvalidData;
constexpr const char* kBadReply = ServerCommunicationManager::kInvalidDataMessage;


constexpr unsigned kWristband = static_cast<unsigned>(JXDeviceType::Wristband);
constexpr unsigned kScale = static_cast<unsigned>(JXDeviceType::Scale);

// Folds an empty text into none, so callers have one case to test: a missing id and an empty one
// both come back as nullopt.
std::optional<std::string> nonEmpty(std::optional<std::string> text)
{
    return text && !text->empty() ? text : std::nullopt;
}

// Gathers from the live device what the server needs to issue an id. The product type and the
// sales model are not filled in here: the type travels separately, through productTypeOf, and an
// unset sales model is sent as none.
QVEApplyDeviceIdInfo applyInfoOf(const JXDeviceProtocol& live)
{
    Value deviceInfo = live.deviceInfo();
    QVEApplyDeviceIdInfo info;
    // Passing the address through QVMacAddress gives the server that class's spelling of it,
    // whatever form the framework uses.
    info.mac = QVMacAddress(live.mac()).string();
    info.hardwareVersion = stringForKey(deviceInfo, kJXBluetoothDeviceInfoKeyHardwareVersion);
    info.softwareVersion = stringForKey(deviceInfo, kJXBluetoothDeviceInfoKeySoftwareVersion);
    info.model = stringForKey(deviceInfo, kJXBluetoothDeviceInfoKeyModelName);
    info.venderId = stringForKey(deviceInfo, kJXBluetoothDeviceInfoKeyManufactureId);
    info.communicationType = 4;
    info.name = live.name();
    return info;
}

QVProductTypeCode productTypeOf(const JXDeviceProtocol& live)
{
    return QVProductTypeCode(static_cast<int>(live.deviceType()));
}

// Applies for a device id for a device of that kind (the info's own code is not read). A
// refusal reports "" as message, unless the server's message is asked for: a bind that ends
// here tells the screens why.
void applyDeviceId(QVDeviceManager& hub, const QVEApplyDeviceIdInfo& info, QVProductTypeCode productType, bool serverMessage,
    QVDeviceManager::ApplyDeviceIdBlock completion)
{
    auto request = QVApplyDeviceIdRequest::make();
    request->setMac(info.mac);
    request->setHardwareVersion(info.hardwareVersion);
    request->setSoftwareVersion(info.softwareVersion);
    request->setVenderId(info.venderId);
    request->setCommunicationType(static_cast<long long>(info.communicationType));
    // An unknown model is sent as an empty text, while an empty name or sales model is passed as
    // none.
    request->setModel(info.model.value_or(""));
    request->setProductTypeCode(productType.string());
    request->setName(nonEmpty(info.name));
    request->setSalesModel(nonEmpty(info.salesModel));
    hub.sendRequest(
        request,
        [serverMessage, completion](const auto&, const Value& reply) {
            QVReplyEnvelope envelope(reply);
            // Logged before the completion is tested, so the reply is on record even when nobody
            // waits for it.
            QVDataUtil::log2file("apply device id result %@", QVDataUtil::dictToJson(reply).value_or(""));
            if (!completion)
                return;
            // A refusal keeps the server's own code. On success the id and the address are handed
            // on as they came, so either can be none and the binding steps test them before use.
            int code = envelope.code;
            const Value& data = envelope.data;
            if (!envelope.isSuccess())
                completion(code, serverMessage ? envelope.msg : std::string(), std::nullopt, std::nullopt);
            else
                completion(QVReplyEnvelope::kSuccessCode, "", stringForKey(data, "deviceId"), stringForKey(data, "mac"));
        },
        [completion](const auto&, const std::shared_ptr<NSError>& error) {
            if (completion)
                completion(static_cast<int>(error->code()), QVDeviceManager::kNetworkFailureMessage, std::nullopt, std::nullopt);
        });
}

// Replaces the device's users, settings and status with the server's, stores the device, marks
// the device and its users synced, then applies the active flags.
std::pair<std::shared_ptr<Device>, std::vector<std::shared_ptr<DeviceUser>>> storeBindReply(QVDeviceManager& hub, const Value& data)
{
    QVLocalDataHelper& helper = hub.localDataHelper();
    Value device = QVServerRows::deviceFromServer(valueForKey(data, "device"));
    auto deviceId = stringValue(valueForKey(device, "id"));
    // Nothing has been deleted yet at this point: a reply without a device id leaves the local
    // tables as they were, and the null row returned makes sendBind report kBadReplyCode.
    if (deviceId.empty())
        return {};
    CoreDataManager& store = helper.dataManager();
    // The old rows go first, so that a user, status or setting which the server no longer lists
    // does not survive the new binding. The deletion is saved before the batch below inserts the
    // new rows.
    helper.deleteDeviceStatusWithDeviceId(deviceId);
    helper.deleteDeviceUserWithDeviceId(deviceId);
    helper.deleteDeviceSettingWithDeviceId(deviceId);
    store.saveContext();

    // The batch fills these two by reference, so this function relies on performBatch having run
    // its block by the time it returns.
    std::shared_ptr<Device> row;
    std::vector<std::shared_ptr<DeviceUser>> users;
    store.performBatch([&] {
        row = helper.DeviceWithDictionary(device);
        // A user the helper cannot store (null) is left out of the returned list, which can
        // therefore be shorter than the server's.
        for (const Value& user : QVServerRows::listOf(valueForKey(data, "deviceUsers"))) {
            if (auto stored = helper.deviceUserWithDictionary(QVServerRows::rowFromServer(user, true)))
                users.push_back(std::move(stored));
        }
        for (const Value& status : QVServerRows::listOf(valueForKey(data, "deviceStatus")))
            helper.DeviceStatusWithDictionary(QVServerRows::rowFromServer(status, false));
        for (const Value& setting : QVServerRows::listOf(valueForKey(data, "deviceSettings")))
            helper.DeviceSettingWithDictionary(QVServerRows::rowFromServer(setting, false));
    });
    // The order matters: the flags are written to the rows just stored, and resetActiveDevice then
    // picks from the bound devices the ones the framework is to monitor.
    hub.dealActiveDeviceData(valueForKey(data, "deviceUserExts"));
    hub.resetActiveDevice();
    return { row, users };
}

// Sends a bind request; a reply of 200 is stored before the completion hears of it.
void sendBind(const std::shared_ptr<QVDeviceManager>& hub, const std::shared_ptr<QVBaseRequest>& request, std::optional<std::string> logFormat,
    QVDeviceManager::BindBlock completion)
{
    std::weak_ptr<QVDeviceManager> weakSelf = hub;
    hub->sendRequest(
        request,
        [weakSelf, logFormat, completion](const auto&, const Value& reply) {
            QVReplyEnvelope envelope(reply);
            // Logging is the caller's choice: without a format the reply is not written to the
            // log.
            if (logFormat)
                QVDataUtil::log2file(*logFormat, QVDataUtil::dictToJson(reply).value_or(""));
            auto self = weakSelf.lock();
            int code = envelope.code;
            // A manager that is gone takes the same path as a refusal: nothing is stored, and the
            // completion gets the reply's code and message with a null row and no users.
            if (!envelope.isSuccess() || !self) {
                if (completion)
                    completion(code, envelope.msg, nullptr, {});
                return;
            }
            auto [row, users] = storeBindReply(*self, envelope.data);
            // The refresh is started only when a row was stored, and its outcome plays no part in
            // what the completion is told.
            if (row)
                self->refreshDevices();
            if (!completion)
                return;
            // A reply of 200 counts as a success only together with a stored row; without one it
            // is turned into kBadReplyCode, so a code of 200 from here comes with a device.
            if (row)
                completion(QVReplyEnvelope::kSuccessCode, envelope.msg, row, users);
            else
                completion(kBadReplyCode, kBadReply, nullptr, {});
        },
        [completion](const auto&, const std::shared_ptr<NSError>& error) {
            if (completion)
                completion(static_cast<int>(error->code()), QVDeviceManager::kNetworkFailureMessage, nullptr, {});
        });
}

// Step A: a device without a server id gets one; a scale is then registered with it.
void registerDevice(const std::shared_ptr<QVDeviceManager>& hub, const std::shared_ptr<JXDeviceProtocol>& live)
{
    // The manager is captured weakly but the live device strongly, so its address and type are
    // still at hand when the reply arrives.
    std::weak_ptr<QVDeviceManager> weakSelf = hub;
    applyDeviceId(*hub, applyInfoOf(*live), productTypeOf(*live), true, [weakSelf, live](int code, const std::string& msg, const auto& deviceId, const auto& mac) {
        auto self = weakSelf.lock();
        if (!self)
            return;
        auto manager = self->jxDeviceManager();
        // Whatever case the server echoes the address in, the framework hears the same text.
        const QVMacAddress echoed(mac.value_or(""));
        // A 200 without the id and address to register is no answer the framework could go on
        // with: the binding would wait for ever.
        bool unusable = QVReplyEnvelope::isSuccessCode(code) && (!nonEmpty(deviceId) || echoed.isEmpty());
        // On this path the binding is cancelled by the device's own address, because a refused or
        // unusable reply may have brought none.
        if (!QVReplyEnvelope::isSuccessCode(code) || unusable) {
            // The screens learn that the binding ended.
            manager->cancelBindWithMacString(live->mac());
            self->callBindDelegate(QVDeviceBindState::Failed, self->getLSDeviceWithBlueDevice(live), unusable ? kBadReplyCode : code,
                unusable ? std::string(kBadReply) : msg);
            return;
        }
        // Only a scale is given its id through the framework here. For another type the
        // framework's binding is cancelled once the server has answered with an id. The id can be
        // dereferenced because the check above has ruled out a missing or empty one.
        if (live->deviceType() == kScale)
            manager->registWithDeviceId(*deviceId, echoed.string(), live->deviceType());
        else
            manager->cancelBindWithMacString(echoed.string());
    });
}

// Step B: the device confirmed the binding; the server binds it to the user (after giving it an
// id when it has none), and the device learns the user's number.
void confirmBinding(const std::shared_ptr<QVDeviceManager>& hub, const std::shared_ptr<JXDeviceProtocol>& live)
{
    // Mapped before any request is sent, so that the failure reports below can name the device.
    auto device = hub->getLSDeviceWithBlueDevice(live);
    std::weak_ptr<QVDeviceManager> weakSelf = hub;
    // Without an id the step runs in two passes: the first applies for an id and writes it to the
    // live device, then calls this function again, and the second finds the id and goes on to the
    // bind request.
    if (live->deviceId().empty()) {
        applyDeviceId(*hub, applyInfoOf(*live), productTypeOf(*live), true, [weakSelf, live, device](int code, const std::string& msg, const auto& deviceId, const auto&) {
            auto self = weakSelf.lock();
            if (!self)
                return;
            if (!QVReplyEnvelope::isSuccessCode(code)) {
                self->callBindDelegate(QVDeviceBindState::Failed, device, code, msg);
                return;
            }
            // An empty id has to end the attempt here: written to the live device, it would lead
            // the next pass into the same branch and send the same request again.
            if (!nonEmpty(deviceId)) {
                self->callBindDelegate(QVDeviceBindState::Failed, device, kBadReplyCode, kBadReply);
                return;
            }
            live->setDeviceId(*deviceId);
            confirmBinding(self, live);
        });
        return;
    }
    // Read once, before the request. The number looked up in the reply thus belongs to the user
    // who started the binding, even if the account changes while the request is under way.
    auto userId = hub->currentUserId();
    hub->bindDeviceWithDeviceId(live->deviceId(), userId, [weakSelf, live, device, userId](int code, const std::string& msg, const auto& row, const auto& users) {
        auto self = weakSelf.lock();
        if (!self)
            return;
        QVDataUtil::log2file("bindDevice %d %@ %@", code, msg, row ? row->description() : std::string("(null)"));
        if (!QVReplyEnvelope::isSuccessCode(code)) {
            self->callBindDelegate(QVDeviceBindState::Failed, device, code, msg);
            return;
        }
        // Stays 0 when the reply lists no row for this user, and 0 is then what the device is
        // sent.
        long long userNumber = 0;
        for (const auto& user : users) {
            // The row holds the user id as a number and the manager holds it as text, so the row's
            // id is turned into text for the comparison: 1024 matches "1024" but not "01024".
            if (std::to_string(user->userId()) == userId.value_or("")) {
                userNumber = user->userNo();
                break;
            }
        }
        self->callBindDelegate(QVDeviceBindState::Bound, self->getLSDeviceWithDevice(row), QVReplyEnvelope::kSuccessCode, msg);
        // The number travels as a single byte, so only its low eight bits are sent: 3 goes out as
        // 3, and 258 would go out as 2.
        self->jxDeviceManager()->inputUserNumber(static_cast<std::uint8_t>(userNumber & 0xFF), true, live->mac(), live->deviceType());
    });
}

// Step C: a wristband matched its random code; the server binds it to the user and the
// framework's binding ends.
void confirmMatching(const std::shared_ptr<QVDeviceManager>& hub, const std::shared_ptr<JXDeviceProtocol>& live)
{
    std::weak_ptr<QVDeviceManager> weakSelf = hub;
    // Unlike step B, this step applies for no id: the request carries the id the live device
    // already holds.
    hub->bindDeviceWithDeviceId(live->deviceId(), hub->currentUserId(), [weakSelf, live](int code, const std::string& msg, const auto& row, const auto&) {
        auto self = weakSelf.lock();
        if (!self)
            return;
        auto manager = self->jxDeviceManager();
        // After a failed bind the wristband is taken off the framework's monitoring before its
        // binding is cancelled, and the delegates get the failure without a device.
        if (!QVReplyEnvelope::isSuccessCode(code)) {
            manager->deleteMonitorDeviceWithMacString(live->mac());
            manager->cancelBindWithMacString(live->mac());
            self->callBindDelegate(QVDeviceBindState::Failed, nullptr, code, msg);
            return;
        }
        self->callBindDelegate(QVDeviceBindState::Bound, self->getLSDeviceWithDevice(row), QVReplyEnvelope::kSuccessCode, msg);
        // The server and the database already hold the binding here, so this call closes the
        // framework's part of it and does not undo anything stored.
        manager->cancelBindWithMacString(live->mac());
    });
}

// The user's stored device goes (under either spelling of its id), then the devices are pulled
// again.
void forgetUnboundDevice(QVDeviceManager& hub, const std::string& deviceId, const std::string& userId, const Value& activeList)
{
    QVLocalDataHelper& helper = hub.localDataHelper();
    // The server's active list is applied first, so the flags of the user's remaining devices are
    // up to date whether or not a row is deleted below.
    hub.dealActiveDeviceData(activeList);
    // The id may be stored in either case. The lower-case spelling is tried first, and the
    // upper-case one only when that finds no users.
    auto users = helper.deviceUserWithDeviceId(lowercaseString(deviceId));
    if (users.empty())
        users = helper.deviceUserWithDeviceId(uppercaseString(deviceId));
    long long wanted = integerValue(userId);
    for (const auto& user : users) {
        // Only a row of the given user leads to a deletion. If the device's users are all other
        // people, nothing is removed here and the refresh below still runs.
        if (user->userId() != wanted)
            continue;
        auto userDeviceId = user->deviceId().value_or("");
        // The id is taken from the stored row and deleted under both spellings, since the device
        // row need not be spelled like the user row.
        helper.deleteDeviceWithId(lowercaseString(userDeviceId));
        helper.deleteDeviceWithId(uppercaseString(userDeviceId));
        break;
    }
    // Saved before the refresh, so that the pull starts from a database that no longer holds the
    // device.
    hub.saveDataBase();
    hub.refreshDevices();
}

} // namespace

// Does nothing for a device without a live Bluetooth counterpart. The manager passes itself weakly
// as the bind delegate, and the later steps of the binding come back through device(live,
// bindState).
void QVDeviceManager::pairDevice(const std::shared_ptr<QVDevice>& device)
{
    auto live = device ? device->blueDevice() : nullptr;
    if (!live)
        return;
    m_jxDeviceManager->bindWithDevice(live, std::weak_ptr<JXDeviceBindDelegate>(sharedFrom(this)));
}

// Answers the framework's call for a random code, and does so for the wristband type whatever the
// device is. The address is taken out before the block is handed over, so the block depends on
// neither the QVDevice nor this manager staying alive.
void QVDeviceManager::inputCode(const std::string& code, const std::shared_ptr<QVDevice>& deviceInfo)
{
    if (!deviceInfo)
        return;
    auto manager = m_jxDeviceManager;
    runMainBlock([manager, code, mac = deviceInfo->mac()] { manager->inputRandomCode(code, mac, kWristband); });
}

void QVDeviceManager::cancelPair(const std::shared_ptr<QVDevice>& device)
{
    if (!device)
        return;
    // The block gets its own reference to the framework manager and needs nothing else from this
    // object, as in inputCode.
    auto manager = m_jxDeviceManager;
    runMainBlock([manager, mac = device->mac()] {
        QVDataUtil::log2file("cancel pair devcie %@", mac);
        manager->cancelBindWithMacString(mac);
    });
}

// Returns before a delegate has been told, even when called on the main thread, because the
// broadcast is queued there. The arguments are copied into the block, and if the manager is gone
// when the block runs, the report is dropped.
void QVDeviceManager::callBindDelegate(QVDeviceBindState state, const std::shared_ptr<QVDevice>& device, int netCode, const std::string& netMsg)
{
    std::weak_ptr<QVDeviceManager> weakSelf = weakFrom(this);
    dispatch_async(dispatch_get_main_queue(), [weakSelf, state, device, netCode, netMsg] {
        if (auto self = weakSelf.lock())
            self->broadcast([&](QVDeviceManagerDelegate& delegate) { delegate.device(device, state, netCode, netMsg); });
    });
}

// Entry point for the framework's bind states. The first three cases belong to steps A, B and C
// and go on to the server; the others are passed to the delegates with code 0 and an empty
// message, since no server reply stands behind them.
void QVDeviceManager::device(const std::shared_ptr<JXDeviceProtocol>& live, unsigned bindState)
{
    if (!live)
        return;
    switch (static_cast<JXDeviceBindState>(bindState)) {
    case JXDeviceBindState::NotRegistered:
        registerDevice(sharedFrom(this), live);
        break;
    case JXDeviceBindState::BindConfirmed:
        confirmBinding(sharedFrom(this), live);
        break;
    // A confirmed match from a device other than a wristband is ignored, without a word to the
    // delegates.
    case JXDeviceBindState::MatchingConfirmed:
        if (live->deviceType() == kWristband)
            confirmMatching(sharedFrom(this), live);
        break;
    case JXDeviceBindState::ConnectFailed:
    case JXDeviceBindState::Failed:
        callBindDelegate(QVDeviceBindState::Failed, getLSDeviceWithBlueDevice(live), 0, "");
        break;
    case JXDeviceBindState::RandomCodeWrong:
        callBindDelegate(QVDeviceBindState::RandomCodeWrong, getLSDeviceWithBlueDevice(live), 0, "");
        break;
    // Every state not named above is reported as a wish for the random code, so a state added to
    // the framework would also end up here until it gets a case of its own.
    default:
        callBindDelegate(QVDeviceBindState::RandomCodeNeeded, getLSDeviceWithBlueDevice(live), 0, "");
        break;
    }
}

// Unlike the binding steps, this entry takes the product type from the text in the info and does
// not pass on the server's message when the id is refused.
void QVDeviceManager::applyDeviceIdWithInfo(const QVEApplyDeviceIdInfo& info, ApplyDeviceIdBlock completion)
{
    applyDeviceId(*this, info, QVProductTypeCode::fromText(info.productTypeCode), false, std::move(completion));
}

void QVDeviceManager::bindDeviceWithDeviceId(const std::optional<std::string>& deviceId, const std::optional<std::string>& userId, BindBlock completion)
{
    // Answered at once, on the caller's thread. Only a missing value is caught: an empty text
    // counts as given and goes to the server.
    if (!deviceId || !userId) {
        if (completion)
            completion(0, kBadArguments, nullptr, {});
        return;
    }
    auto request = QVBindDeviceByDeviceIdRequest::make();
    request->setDeviceId(deviceId);
    request->setUserId(userId);
    sendBind(sharedFrom(this), request, std::nullopt, std::move(completion));
}

// Binds by a scanned code, so the caller needs no device id beforehand: it comes with the device
// row in the reply. The user number is chosen by the caller and sent along.
void QVDeviceManager::bindingDeviceuserId(const std::optional<std::string>& userId, const std::optional<std::string>& qrCode, long long userNo,
    BindBlock completion)
{
    if (!userId || !qrCode) {
        if (completion)
            completion(0, kBadArguments, nullptr, {});
        return;
    }
    auto request = QVBindDeviceRequest::make();
    request->setQrcode(qrCode);
    request->setUserId(userId);
    request->setUserNo(userNo);
    // Passing a format turns on the log of the reply, which bindDeviceWithDeviceId leaves off by
    // passing none.
    sendBind(sharedFrom(this), request, "bind result : %@", std::move(completion));
}

void QVDeviceManager::applyThirdDeviceIdWithInfo(const QVEApplyDeviceIdInfo& info, ApplyThirdDeviceIdBlock completion)
{
    auto request = QVApplyThirdDeviceIdRequest::make();
    // The address and the two versions are sent as empty texts when unknown, while the other
    // fields are passed on as they stand in the info.
    request->setMac(info.mac.value_or(""));
    request->setHardwareVersion(info.hardwareVersion.value_or(""));
    request->setSoftwareVersion(info.softwareVersion.value_or(""));
    request->setVenderId(info.venderId);
    request->setModel(info.model);
    request->setThirdDeviceId(info.thirdDeviceId);
    request->setBroadcastId(info.broadcastId);
    sendRequest(
        request,
        [completion](const auto&, const Value& reply) {
            QVReplyEnvelope envelope(reply);
            QVDataUtil::log2file("apply device id result %@", QVDataUtil::dictToJson(reply).value_or(""));
            if (!completion)
                return;
            int code = envelope.code;
            // As in applyDeviceIdWithInfo, a refusal gives the code with an empty message. On
            // success the id is passed on as found and is none when the reply lacks it.
            if (!envelope.isSuccess())
                completion(code, "", std::nullopt);
            else
                completion(QVReplyEnvelope::kSuccessCode, "", stringForKey(envelope.data, "deviceId"));
        },
        [completion](const auto&, const std::shared_ptr<NSError>& error) {
            if (completion)
                completion(static_cast<int>(error->code()), QVDeviceManager::kNetworkFailureMessage, std::nullopt);
        });
}

void QVDeviceManager::unbindDeviceWithId(const std::string& deviceId, CodeMessageBlock completion)
{
    unBindingDevice(deviceId, currentUserId(), std::move(completion));
}

// With no user id the request is still sent, carrying none.
void QVDeviceManager::unBindingDevice(const std::string& deviceId, const std::optional<std::string>& userId, CodeMessageBlock completion)
{
    auto request = QVUnBindingDeviceByDeviceIdRequest::make();
    request->setDeviceId(deviceId);
    request->setUserId(userId);
    std::weak_ptr<QVDeviceManager> weakSelf = weakFrom(this);
    sendRequest(
        request,
        [weakSelf, deviceId, userId, completion](const auto&, const Value& reply) {
            QVReplyEnvelope envelope(reply);
            int code = envelope.code;
            auto self = weakSelf.lock();
            // The local rows are changed before the completion is called, and only after a
            // success: a refused unbinding leaves the stored device in place.
            if (envelope.isSuccess() && self)
                forgetUnboundDevice(*self, deviceId, userId.value_or(""), valueForKey(envelope.data, "list"));
            if (completion)
                completion(code, envelope.msg);
        },
        [completion](const auto&, const std::shared_ptr<NSError>& error) {
            if (completion)
                completion(static_cast<int>(error->code()), QVDeviceManager::kNetworkFailureMessage);
        });
}

std::shared_ptr<Device> QVDeviceManager::getPairDevice(const std::shared_ptr<JXDeviceProtocol>& live)
{
    return live ? m_localDataHelper->getAllDeviceWithDeviceId(live->deviceId()) : nullptr;
}

// The search names the scale type whatever type the caller passes. The completion learns only
// whether a device came back, not which one.
void QVDeviceManager::findTargetDevice(const std::string& mac, unsigned, std::function<void(bool found)> completion)
{
    m_jxDeviceManager->findDevicWithMacString(mac, kScale, true, [completion](const std::shared_ptr<JXDeviceProtocol>& device) {
        if (completion)
            completion(device != nullptr);
    });
}

void QVDeviceManager::cancelFindTargetDevice()
{
    QVDataUtil::log2file("cancel find device");
    m_jxDeviceManager->stopSearch();
}

std::optional<Value> QVDeviceManager::getProductInfoDic()
{
    // Each step runs only if the one before gave something, so a missing bundle, a missing or
    // unreadable file and broken JSON all reach the check below as none. JSON whose top level is
    // not an object, such as a list, is turned away there too.
    auto bundle = NSBundle::bundleWithPath(stringByAppendingPathComponent(NSBundle::bundleForClass<QVDeviceManager>()->resourcePath(), "QVDeviceManager.bundle"));
    auto path = bundle ? bundle->pathForResource("productList", "json") : std::nullopt;
    auto data = path ? Data::dataWithContentsOfFile(*path) : std::nullopt;
    auto json = data ? parseJSON(data->view()) : std::nullopt;
    if (!json || !json->is_object())
        return std::nullopt;
    return json;
}

// Flattens the catalogue's groups into one list in file order: groups of two and three readable
// products give five entries, the first group's two in front. Without a "data" array the list is
// empty.
std::vector<QVEProductInfo> QVDeviceManager::getProductListAryWithResultDic(const Value& dictionary)
{
    std::vector<QVEProductInfo> products;
    const Value& groups = valueForKey(dictionary, "data");
    if (!groups.is_array())
        return products;
    for (const Value& group : groups) {
        auto groupProducts = productInfoListFormDictArray(valueForKey(group, "iotDisplayProducts"));
        products.insert(products.end(), groupProducts.begin(), groupProducts.end());
    }
    return products;
}

std::vector<QVEProductInfo> QVDeviceManager::productInfoListFormDictArray(const Value& array)
{
    std::vector<QVEProductInfo> products;
    if (!array.is_array())
        return products;
    // Read once for the whole list, so that its pictures all come from the same host.
    bool test = RequestMap::shareInstance().getDebugState();
    // An element that yields no product is skipped without ending the list. An image path such as
    // "/img/a.png" gets the host put in front, while an image text that does not begin with a
    // slash is kept unchanged.
    for (const Value& element : array) {
        auto product = QVEProductInfo::initWithDict(element);
        if (!product)
            continue;
        // The catalogue names its pictures by path on the maker's content host.
        if (product->imageUrl && product->imageUrl->starts_with("/"))
            product->imageUrl = QVServerHosts::shared().host(QVServerHosts::Kind::Content, test) + *product->imageUrl;
        products.push_back(std::move(*product));
    }
    return products;
}

// If the catalogue cannot be read, an empty value goes in and an empty list comes out, so callers
// see no error.
std::vector<QVEProductInfo> QVDeviceManager::getProductInfoListAry()
{
    return getProductListAryWithResultDic(getProductInfoDic().value_or(Value()));
}
