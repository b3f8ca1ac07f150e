/*
 * Keeps the local device, status and setting rows in step with the server in both directions. A
 * pull sends the user's last mark, checks the reply, stores its rows and then moves the mark. A
 * push collects the unsynced rows, sends them in one request and marks as synced those that did
 * not change meanwhile. Both go through sendRequest, which brings answers back to the main queue,
 * where the store is used. Callbacks hold the manager weakly, and several of them end without
 * calling the completion once it is gone.
 */
#include "QVDeviceManager/Core/QVDeviceManager.h"

#include "QVDeviceManager/Interface/DB/CoreData/QVLocalDataHelper.h"
#include "QVDeviceManager/Interface/DB/CoreData/QVPulledRows.h"
#include "QVDeviceManager/Interface/DB/CoreData/QVServerRows.h"
#include "QVDeviceManager/NetworkRequest/DeviceManagerNetworkProtocols/QVGetDeviceLastUploadTime/QVGetDeviceLastUploadTimeRequest.h"
#include "QVDeviceManager/NetworkRequest/DeviceManagerNetworkProtocols/QVSyncDataFromServer/QVSyncDataFromServerRequest.h"
#include "QVDeviceManager/NetworkRequest/DeviceManagerNetworkProtocols/QVSyncDataToServer/QVSyncDataToServerRequest.h"
#include "QVDeviceManager/Utils/QVDataUtil.h"
#include "QVNetwork/QVBaseResponse.h"
#include "QVNetwork/QVReplyEnvelope.h"
#include "QVNetwork/ServerCommunicationManager.h"
#include "foundation/NSUserDefaults.h"

namespace {

constexpr const char* kNothingToSync = "无需同步";
constexpr const char* kPushFailed = "失败";
constexpr int kPushRequestFailedCode = 10000;

// Each user has a separate mark, so switching accounts does not make one user's pull start from
// another's position: user "42" gives "VeMar42". Changing the prefix would lose the stored marks
// and make the next pull start again from 0.
std::string lastPullKey(const std::string& userId)
{
    return "VeMar" + userId;
}

enum class Entity { Device, DeviceStatus, DeviceSetting };

// One kind of row waiting to be pushed: what was sent, and each row as it was when sent, so a
// row edited while the push was under way keeps its unsynced mark.
struct PushedRows {
    Entity entity;
    std::vector<Value> sent;
    // These are the full dictionaries, taken before any field is dropped. markPushed compares them
    // with freshly built full dictionaries, so the trimmed rows in sent could not serve for that.
    std::vector<Value> snapshots;
};

// Reads the unsynced rows of one kind and fills both lists in the same order. withDeviceType
// matters only for devices; status and setting rows ignore it.
PushedRows unsyncedRows(QVLocalDataHelper& helper, Entity entity, bool withDeviceType)
{
    PushedRows rows { entity, {}, {} };
    auto add = [&](const Value& row, std::initializer_list<std::string_view> dropped) {
        rows.snapshots.push_back(row);
        rows.sent.push_back(QVServerRows::rowToServer(row, dropped));
    };
    switch (entity) {
    case Entity::Device:
        for (auto& device : helper.getNosyncDevice()) {
            // The combined push keeps "deviceType" in each device row, while the push of devices
            // alone leaves it out.
            if (withDeviceType)
                add(helper.dictionaryByDevice(*device), { "updated", "productProperties" });
            else
                add(helper.dictionaryByDevice(*device), { "updated", "productProperties", "deviceType" });
        }
        break;
    case Entity::DeviceStatus:
        for (auto& status : helper.getNosyncDeviceStatus())
            add(helper.dictionaryByDeviceStatus(*status), { "updated" });
        break;
    case Entity::DeviceSetting:
        for (auto& setting : helper.getNosyncDeviceSetting())
            add(helper.dictionaryByDeviceSetting(*setting), { "updated" });
        break;
    }
    return rows;
}

// Marks the sent rows synced, each only when it is still as it was sent.
void markPushed(QVLocalDataHelper& helper, const PushedRows& rows)
{
    for (const Value& snapshot : rows.snapshots) {
        // The row is looked up again by id because it may have been deleted while the request was
        // under way. In that case row stays null and nothing is marked.
        auto id = stringValue(valueForKey(snapshot, "id"));
        std::shared_ptr<NSManagedObject> row;
        Value current;
        switch (rows.entity) {
        case Entity::Device:
            if (auto device = helper.deviceWithId(id)) {
                current = helper.dictionaryByDevice(*device);
                row = device;
            }
            break;
        case Entity::DeviceStatus:
            if (auto status = helper.deviceStatusWithId(id)) {
                current = helper.dictionaryByDeviceStatus(*status);
                row = status;
            }
            break;
        case Entity::DeviceSetting:
            if (auto setting = helper.deviceSettingWithId(id)) {
                current = helper.dictionaryByDeviceSetting(*setting);
                row = setting;
            }
            break;
        }
        // If a row was sent with one version and the user's change gave it another before the
        // reply, the dictionaries differ, the flag is left alone and the next push sends the newer
        // state.
        if (row && current == snapshot)
            row->setValueForKey("syncFlag", 1);
    }
}

// Sends the rows in one request. A single push (one kind of row) reports (0, "失败") for a
// refusal and (10000, "失败") for a failed request; the combined push the server's code and
// message, or the failure's code and the network message.
void pushRows(const std::weak_ptr<QVDeviceManager>& weakSelf, std::vector<PushedRows> kinds, bool single,
    QVDeviceManager::CodeMessageBlock completion)
{
    auto self = weakSelf.lock();
    if (!self)
        return;
    bool empty = true;
    auto request = QVSyncDataToServerRequest::make();
    for (const PushedRows& rows : kinds) {
        // Stays true only if every kind is empty. With no devices, two statuses and no settings it
        // becomes false at the second kind, and the request then also carries the two empty lists.
        empty = empty && rows.sent.empty();
        Value list(rows.sent);
        switch (rows.entity) {
        case Entity::Device:
            request->setDevices(list);
            break;
        case Entity::DeviceStatus:
            request->setDeviceStatus(list);
            break;
        case Entity::DeviceSetting:
            request->setDeviceSettings(list);
            break;
        }
    }
    // Having nothing to send counts as success: the completion gets 200 at once and no request is
    // made.
    if (empty) {
        if (completion)
            completion(200, kNothingToSync);
        return;
    }
    self->sendRequest(
        request,
        [weakSelf, kinds, single, completion](const auto&, const Value& reply) {
            QVReplyEnvelope envelope(reply);
            int code = envelope.code;
            // The marks need the manager, but the completion below does not: if the manager is
            // gone, the caller still hears the server's answer and the rows simply stay unsynced.
            if (auto self = weakSelf.lock(); self && envelope.isSuccess()) {
                QVLocalDataHelper& helper = self->localDataHelper();
                // All marks of one reply are written inside a single batch, whichever kinds of row
                // it covers.
                helper.dataManager().performBatch([&] {
                    for (const PushedRows& rows : kinds)
                        markPushed(helper, rows);
                });
            }
            if (!completion)
                return;
            // A successful single push falls through to the else branch and reports the server's
            // own code and message.
            if (single && !envelope.isSuccess())
                completion(0, kPushFailed);
            else
                completion(code, envelope.msg);
        },
        [single, device = kinds.front().entity == Entity::Device, completion](const auto&, const std::shared_ptr<NSError>& error) {
            if (single && device)
                QVDataUtil::log2file("sync upload failed, %@", error->description());
            if (!completion)
                return;
            if (single)
                completion(kPushRequestFailedCode, kPushFailed);
            else
                completion(static_cast<int>(error->code()), QVDeviceManager::kNetworkFailureMessage);
        });
}

} // namespace

// The common way out for requests of this class. Both outcomes are posted to the main queue, so
// reply blocks may use the store directly, and an empty block is skipped without posting anything.
void QVDeviceManager::sendRequest(const std::shared_ptr<QVBaseRequest>& request, ReplyBlock complete, FailureBlock failure)
{
    ServerCommunicationManager::GetServerCommunication()->sendRequestCompleteWithResponseFailureWithResponse(request,
        [complete](const std::shared_ptr<NSURLSessionTask>& task, const std::shared_ptr<QVBaseResponse>& response) {
            if (!complete)
                return;
            // The data is taken out here and copied into the posted block; a missing response
            // becomes a null Value, which the reply block must cope with.
            Value reply = response ? response->data() : Value();
            dispatch_async(dispatch_get_main_queue(), [complete, task, reply] { complete(task, reply); });
        },
        [failure](const std::shared_ptr<NSURLSessionTask>& task, const std::shared_ptr<QVBaseResponse>& response) {
            if (!failure)
                return;
            // A reply the client could not use has no platform error; it still fails with its code.
            auto error = response ? response->nsError() : nullptr;
            // The failure blocks read the code from the error, so one is built when the platform
            // gave none. It carries the response's ret and message, or QVResponseRetFailure and an
            // empty message if there is no response either.
            if (!error) {
                error = NSError::errorWithDomain(ServerCommunicationManager::kErrorDomain, response ? response->ret() : QVResponseRetFailure,
                    Value { { NSLocalizedDescriptionKey, response ? response->msg() : std::string() } });
            }
            dispatch_async(dispatch_get_main_queue(), [failure, task, error] { failure(task, error); });
        });
}

// Fetches the rows changed since the last mark and stores them. The user id and the
// m_devicesAnswered count are noted before sending, and the reply is used only if both still hold
// when it arrives.
void QVDeviceManager::syncFromServerCompletion(CodeMessageBlock completion)
{
    auto userId = currentUserId().value_or("");
    Value stamp = NSUserDefaults::standardUserDefaults().objectForKey(lastPullKey(userId));
    auto request = QVSyncDataFromServerRequest::make();
    // A user with no stored mark sends 0. After a pull that returned maxTs 500, the next one sends
    // 500.
    request->setTs(stamp.is_null() ? Value(0) : stamp);
    std::weak_ptr<QVDeviceManager> weakSelf = weakFrom(this);
    unsigned long long answeredBefore = m_devicesAnswered;
    sendRequest(
        request,
        [weakSelf, completion, userId, answeredBefore](const auto&, const Value& reply) {
            QVReplyEnvelope envelope(reply);
            auto self = weakSelf.lock();
            if (!self)
                return;
            int code = envelope.code;
            if (!envelope.isSuccess()) {
                if (completion)
                    completion(code, envelope.msg);
                return;
            }
            // Another user logged in while the pull was under way: the rows are not theirs.
            if (self->currentUserId().value_or("") != userId) {
                // A logout during the pull ends here too, since the current id then reads as ""
                // and differs from the one noted. The caller gets code 0 with an empty message,
                // and neither rows nor mark change.
                if (completion)
                    completion(0, "");
                return;
            }
            // The server answered about the devices after this pull was sent (a bind, an unbind,
            // a choice of active device): the pull may hold the state from before, so it goes again.
            if (self->m_devicesAnswered != answeredBefore) {
                // The new call notes the user, mark and count afresh, and the completion travels
                // with it, so the caller is answered by the repeated pull and not by this one.
                self->syncFromServerCompletion(completion);
                return;
            }
            // A 200 without the pull's rows, or with rows that are not rows, is invalid data:
            // nothing is stored and the mark of the last pull stays.
            if (!QVPulledRows::isWhole(envelope.data)) {
                if (completion)
                    completion(QVResponseRetInvalidData, ServerCommunicationManager::kInvalidDataMessage);
                return;
            }
            // Must be read before the next line, which moves the data out of the envelope.
            Value pulledUpTo = valueForKey(envelope.data, "maxTs");
            QVPulledRows::store(self->localDataHelper(), std::move(envelope.data));
            NSUserDefaults& defaults = NSUserDefaults::standardUserDefaults();
            // The mark moves only after the rows have been handed to the store. Moving it earlier
            // could make later pulls skip rows that were not stored. It goes under the id noted at
            // sending, which the check above has shown to be the current user.
            defaults.setObject(pulledUpTo, lastPullKey(userId));
            defaults.synchronize();
            self->saveDataBase();
            // Comes after the rows are stored, because the pull may have changed which devices
            // exist or which one is active.
            self->resetActiveDevice();
            if (completion)
                completion(code, envelope.msg);
        },
        [completion](const auto&, const std::shared_ptr<NSError>& error) {
            if (completion)
                completion(static_cast<int>(error->code()), QVDeviceManager::kNetworkFailureMessage);
        });
}

// Pushes all three kinds of row in one request. The rows are collected when the queued block runs,
// not when this is called, so edits made in the meantime are included. If the manager is gone by
// then, the completion is not called.
void QVDeviceManager::syncToServerCompletion(CodeMessageBlock completion)
{
    std::weak_ptr<QVDeviceManager> weakSelf = weakFrom(this);
    dispatch_async(dispatch_get_main_queue(), [weakSelf, completion] {
        if (auto self = weakSelf.lock()) {
            QVLocalDataHelper& helper = self->localDataHelper();
            pushRows(weakSelf,
                { unsyncedRows(helper, Entity::Device, true), unsyncedRows(helper, Entity::DeviceStatus, false),
                    unsyncedRows(helper, Entity::DeviceSetting, false) },
                false, completion);
        }
    });
}

// Pushes device rows alone, with the single-push result codes described at pushRows. As in the
// combined push, rows are gathered on the main queue.
void QVDeviceManager::syncDeviceToServerCompletion(CodeMessageBlock completion)
{
    std::weak_ptr<QVDeviceManager> weakSelf = weakFrom(this);
    dispatch_async(dispatch_get_main_queue(), [weakSelf, completion] {
        if (auto self = weakSelf.lock())
            pushRows(weakSelf, { unsyncedRows(self->localDataHelper(), Entity::Device, false) }, true, completion);
    });
}

void QVDeviceManager::syncDeviceStatusToServerCompletion(CodeMessageBlock completion)
{
    std::weak_ptr<QVDeviceManager> weakSelf = weakFrom(this);
    dispatch_async(dispatch_get_main_queue(), [weakSelf, completion] {
        if (auto self = weakSelf.lock())
            pushRows(weakSelf, { unsyncedRows(self->localDataHelper(), Entity::DeviceStatus, false) }, true, completion);
    });
}

void QVDeviceManager::syncDeviceSettingToServerCompletion(CodeMessageBlock completion)
{
    std::weak_ptr<QVDeviceManager> weakSelf = weakFrom(this);
    dispatch_async(dispatch_get_main_queue(), [weakSelf, completion] {
        if (auto self = weakSelf.lock())
            pushRows(weakSelf, { unsyncedRows(self->localDataHelper(), Entity::DeviceSetting, false) }, true, completion);
    });
}

// Asks the server about one device, applies the answer to the local store and hands back the local
// row. A refusal, an empty answer and a failed request all give the completion false and a null
// row.
void QVDeviceManager::syncDeviceLastUploadTime(const std::string& deviceId, LastUploadBlock completion)
{
    auto request = QVGetDeviceLastUploadTimeRequest::make();
    request->setUserId(currentUserId());
    request->setDeviceId(deviceId);
    std::weak_ptr<QVDeviceManager> weakSelf = weakFrom(this);
    sendRequest(
        request,
        [weakSelf, deviceId, completion](const auto&, const Value& reply) {
            QVReplyEnvelope envelope(reply);
            auto self = weakSelf.lock();
            if (!self)
                return;
            const Value& data = envelope.data;
            if (!envelope.isSuccess()) {
                if (completion)
                    completion(false, nullptr);
                self->saveDataBase();
                return;
            }
            // Success without a filled dictionary has nothing to apply, so the store is neither
            // changed nor saved here.
            if (!data.is_object() || data.empty()) {
                if (completion)
                    completion(false, nullptr);
                return;
            }
            // dealActiveDeviceData takes a list, so the one dictionary is wrapped. It has to run
            // before deviceWithId below, so that the row is looked up after the answer has been
            // applied. That lookup can still find nothing, so true does not promise a row.
            self->dealActiveDeviceData(Value::array({ data }));
            if (completion)
                completion(true, self->localDataHelper().deviceWithId(deviceId));
            // Saving after the completion also keeps changes the completion itself made to the
            // store.
            self->saveDataBase();
        },
        [completion](const auto&, const std::shared_ptr<NSError>& error) {
            QVDataUtil::log2file("sync get_device_last_upload_time failed, %@", error->description());
            if (completion)
                completion(false, nullptr);
        });
}
