/*
 * Moves device data between phone and store in both directions and takes in measurement uploads.
 * Downloads are incremental: the phone sends the highest stamp it knows and gets the newer rows
 * together with the next stamp to send. Uploads merge the phone's keys into stored rows, inside
 * one transaction and only for devices the user holds. Measurements are stored first and then mark
 * their devices as having sent data. The three handlers need the request's account to be filled
 * in.
 */
#include "maker-server/DataApi.h"

#include "maker-server/DeviceApi.h"
#include "maker-server/JsonFields.h"
#include "maker-server/MeasurementKind.h"

#include <algorithm>
#include <set>

namespace {

// A row without a stamp counts as 0, so a phone asking from 0 or later does not receive it.
std::int64_t updatedOf(const nlohmann::json& row)
{
    return JsonFields::integer(row, "updated").value_or(0);
}

// Keys the phone keeps for itself or the server stamps; the product's picture is the maker's.
void dropLocalKeys(nlohmann::json& row)
{
    // The "deleted" key is not in this list: setting and status rows pass it on to the store, and
    // the device branch, where it means something else, removes it itself.
    for (auto* key : { "syncFlag", "isDelete", "updated", "deviceType", "productProperties", "isActive", "imgUrl" })
        row.erase(key);
}

// A missing list is fine and an empty one passes, but a key sent as null fails because it is
// present and not an array. The check for a non-empty "id" is what lets syncToServer read the ids
// later without testing them.
bool isRowList(const nlohmann::json& body, const char* key)
{
    if (!body.contains(key))
        return true;
    auto& list = body[key];
    return list.is_array() && std::all_of(list.begin(), list.end(), [](const nlohmann::json& row) {
        return row.is_object() && JsonFields::nonEmptyText(row, "id").has_value();
    });
}

const nlohmann::json& rows(const nlohmann::json& body, const char* key)
{
    // The function returns a reference, so the empty list must live on after the call; a local one
    // would leave the caller with a dangling reference.
    static const nlohmann::json empty = nlohmann::json::array();
    return body.contains(key) ? body[key] : empty;
}

} // namespace

std::optional<Envelope> DataApi::handle(const ApiRequest& request)
{
    auto& name = request.route.name;
    if (name == "QVSyncDataFromServer")
        return syncFromServer(request);
    if (name == "QVSyncDataToServer")
        return syncToServer(request);
    // Measurement requests are recognised by a table lookup, so a kind listed there needs no
    // branch of its own here.
    if (auto* kind = MeasurementKind::named(name))
        return uploadMeasurements(request, *kind);
    return std::nullopt;
}

Envelope DataApi::syncFromServer(const ApiRequest& request)
{
    auto since = JsonFields::integer(request.body, "ts").value_or(0);
    auto userId = request.account->userId;
    auto devices = nlohmann::json::array();
    auto deviceUsers = nlohmann::json::array();
    auto deviceSettings = nlohmann::json::array();
    auto deviceStatus = nlohmann::json::array();
    std::int64_t maxTs = since;
    // Every row offered raises maxTs, but only newer ones are sent. With since at 100, rows
    // stamped 90 and 120 yield just the second and a maxTs of 120. Because the comparison is
    // strict, asking again with 120 does not repeat that row. With no newer rows maxTs stays at
    // since.
    auto take = [&](nlohmann::json& list, const nlohmann::json& row, std::int64_t updated) {
        maxTs = std::max(maxTs, updated);
        if (updated > since)
            list.push_back(row);
    };

    std::set<std::string> seen;
    // Several bindings can name the same device; the set makes sure it is handled once. A binding
    // whose device is gone from the store is skipped.
    for (auto& binding : m_store.deviceUsersOfUser(userId)) {
        auto deviceId = binding.value("deviceId", "");
        if (!seen.insert(deviceId).second)
            continue;
        auto stored = m_store.device(deviceId);
        if (!stored)
            continue;
        auto own = DeviceApi::bindingOf(m_store, deviceId, userId);
        auto device = DeviceApi::deviceForUser(m_store, *stored, userId, request.fileBaseUrl);
        // A device the user no longer has reaches the phone as deleted, stamped when that happened.
        auto ext = m_store.ext(deviceId, userId);
        // The newest of the three stamps counts, so a change to the binding or the ext row alone
        // sends the device again: 50, 70 and 60 give 70. When the user no longer holds the device,
        // the binding from the loop supplies the stamp.
        auto updated = std::max({ updatedOf(*stored), updatedOf(own.value_or(binding)), ext ? updatedOf(*ext) : 0 });
        if (!own)
            device["deleted"] = 1;
        device["updated"] = updated;
        take(devices, device, updated);
        // Users, settings and statuses are filtered by their own stamps, so a changed setting is
        // sent even when the device row itself is not new.
        for (auto& user : m_store.deviceUsers(deviceId))
            take(deviceUsers, user, updatedOf(user));
        for (auto& setting : m_store.deviceSettings(deviceId))
            take(deviceSettings, setting, updatedOf(setting));
        for (auto& status : m_store.deviceStatuses(deviceId))
            take(deviceStatus, status, updatedOf(status));
    }
    return Envelope::ok({
        { "devices", devices },
        { "deviceUsers", deviceUsers },
        { "deviceSettings", deviceSettings },
        { "deviceStatus", deviceStatus },
        { "maxTs", maxTs },
    });
}

Envelope DataApi::syncToServer(const ApiRequest& request)
{
    // All the lists are checked before the transaction begins, so one malformed row refuses the
    // request with nothing stored.
    for (auto* key : { "devices", "deviceStatus", "deviceSettings" }) {
        if (!isRowList(request.body, key))
            return Envelope::failure(EnvelopeCode::BadRequest, std::string(key) + " must be a list of rows with an \"id\"");
    }
    auto userId = request.account->userId;
    // The name of the id key varies: a device row carries its own "id", while setting and status
    // rows point to the device with "deviceId". A row without that key counts as not held.
    auto ownsDevice = [&](const nlohmann::json& row, const char* key) {
        auto deviceId = JsonFields::text(row, key);
        return deviceId && DeviceApi::bindingOf(m_store, *deviceId, userId).has_value();
    };
    // Rows of devices the user does not hold are skipped: they would be refused for ever.
    bool stored = m_store.transaction([&] {
        for (auto& incoming : rows(request.body, "devices")) {
            if (!ownsDevice(incoming, "id"))
                continue;
            auto id = *JsonFields::text(incoming, "id");
            auto device = m_store.device(id);
            if (!device)
                continue;
            // A device deleted on the phone ends this user's binding, not the device for everyone.
            if (JsonFields::integer(incoming, "deleted").value_or(0) != 0) {
                // Reading the binding without a test is sound because ownsDevice has just found
                // it. The other keys of the incoming row are ignored.
                auto binding = *DeviceApi::bindingOf(m_store, id, userId);
                binding["deleted"] = 1;
                m_store.putDeviceUser(binding);
                m_store.removeExt(id, userId);
                continue;
            }
            // The active flag belongs to the pair of user and device, not to the shared device
            // row. It is read from the incoming row because dropLocalKeys removes it from the
            // copy. putExt takes both values, so the old lastDataTime is passed along, or 0 when
            // there was no ext row.
            if (auto isActive = JsonFields::integer(incoming, "isActive")) {
                auto ext = m_store.ext(id, userId);
                m_store.putExt(id, userId, *isActive != 0, ext ? (*ext)["lastDataTime"].get<std::int64_t>() : 0);
            }
            auto changes = incoming;
            dropLocalKeys(changes);
            changes.erase("deleted");
            // A merge and not a replacement: keys the phone did not send keep their stored values.
            for (auto& [key, value] : changes.items())
                (*device)[key] = value;
            m_store.putDevice(*device);
        }
        for (auto& incoming : rows(request.body, "deviceSettings")) {
            if (!ownsDevice(incoming, "deviceId"))
                continue;
            // An unknown id starts from an empty object and becomes a new row; its "id" arrives
            // with the changes, since dropLocalKeys leaves that key alone.
            auto row = m_store.deviceSetting(*JsonFields::text(incoming, "id")).value_or(nlohmann::json::object());
            auto changes = incoming;
            dropLocalKeys(changes);
            for (auto& [key, value] : changes.items())
                row[key] = value;
            m_store.putDeviceSetting(row);
        }
        for (auto& incoming : rows(request.body, "deviceStatus")) {
            if (!ownsDevice(incoming, "deviceId"))
                continue;
            auto row = m_store.deviceStatus(*JsonFields::text(incoming, "id")).value_or(nlohmann::json::object());
            auto changes = incoming;
            dropLocalKeys(changes);
            for (auto& [key, value] : changes.items())
                row[key] = value;
            m_store.putDeviceStatus(row);
        }
        // Skipped rows are no failure, so a request made up only of them gets here as well.
        return true;
    });
    if (!stored)
        return Envelope::failure(500, "the rows could not be stored");
    return Envelope::ok();
}

Envelope DataApi::uploadMeasurements(const ApiRequest& request, const MeasurementKind& kind)
{
    std::vector<nlohmann::json> records;
    // A kind without a list key sends one record as the whole body; the others send a list under
    // that key. The list is checked to its end before anything is stored, so one entry that is not
    // an object refuses the whole upload.
    if (kind.listKey.empty()) {
        records.push_back(request.body);
    } else {
        auto key = std::string(kind.listKey);
        if (!request.body.contains(key) || !request.body[key].is_array())
            return Envelope::failure(EnvelopeCode::BadRequest, key + " must be a list of records");
        for (auto& record : request.body[key]) {
            if (!record.is_object())
                return Envelope::failure(EnvelopeCode::BadRequest, key + " must hold objects");
            records.push_back(record);
        }
    }
    auto userId = request.account->userId;
    // A record sent again is acknowledged like the first time and stored once.
    if (!m_store.addMeasurements(std::string(kind.requestName), userId, records))
        return Envelope::failure(500, "the records could not be stored");
    // The set reduces the records to their distinct devices: twenty records from one device lead
    // to one ext update. Records without a deviceId are stored but mark no device.
    std::set<std::string> devices;
    for (auto& record : records) {
        if (auto deviceId = JsonFields::nonEmptyText(record, "deviceId"))
            devices.insert(*deviceId);
    }
    // Taken once, after the records are stored, so all devices of an upload share the same time of
    // last data. Only an existing ext row is updated, and its active flag is written back
    // unchanged.
    auto now = m_store.nextStamp();
    for (auto& deviceId : devices) {
        if (auto ext = m_store.ext(deviceId, userId))
            m_store.putExt(deviceId, userId, (*ext)["isActive"].get<std::int64_t>() != 0, now);
    }
    return Envelope::ok();
}
