/*
 * Answers the phone's device requests: handle picks a method by route name, and that method checks
 * the body, works on MakerStore and wraps the result in an Envelope. Device rows are made by the
 * two apply methods, and only then can bind tie a user to one. A binding is spread over two
 * records per device and user: the device-user row, which is marked deleted on unbinding, and the
 * ext, which holds the active flag and last data time and is removed. Methods that change several
 * rows do so inside one store transaction and build their reply from the stored rows afterwards.
 */
#include "maker-server/DeviceApi.h"

#include "maker-server/JsonFields.h"
#include "maker-server/ProductCatalogue.h"

#include <algorithm>

namespace {

// The phone sends the Bluetooth device kind as "%02d"; the server keeps product type codes.
std::string productTypeCode(const std::string& bluetoothType)
{
    // Going through a number drops the padding, so "02" and "2" both give "2" and "12" stays "12".
    // A text that is no number is kept as it came.
    auto number = JsonFields::parseInteger(bluetoothType);
    if (!number)
        return bluetoothType;
    switch (*number) {
    case 1:
        return "4"; // wristband
    case 2:
        return "2"; // body scale
    case 3:
        return "8"; // blood-pressure monitor
    default:
        return std::to_string(*number);
    }
}

// Product type codes 4 and 10.
bool isWristband(const nlohmann::json& device)
{
    // A device without a product type code reads as "" and so is not a wristband.
    auto code = JsonFields::text(device, "productTypeCode").value_or("");
    return code == "4" || code == "10";
}

bool isDeleted(const nlohmann::json& row)
{
    // A row without a readable "deleted" counts as live.
    auto deleted = JsonFields::integer(row, "deleted");
    return deleted && *deleted != 0;
}

std::int64_t userIdOf(const nlohmann::json& row)
{
    // A row without a user id reads as 0.
    return JsonFields::integer(row, "userId").value_or(0);
}

void copyText(nlohmann::json& row, const nlohmann::json& body, const char* key)
{
    // A key missing from the body leaves the row's value alone, so a partial request does not wipe
    // what is stored.
    if (auto value = JsonFields::text(body, key))
        row[key] = *value;
}

} // namespace

std::optional<Envelope> DeviceApi::handle(const ApiRequest& request)
{
    auto& name = request.route.name;
    if (name == "QVApplyDeviceId")
        return applyDeviceId(request);
    if (name == "QVApplyThirdDeviceId")
        return applyThirdDeviceId(request);
    if (name == "QVBindDeviceByDeviceId")
        return bindByDeviceId(request);
    if (name == "QVBindDevice")
        return bindByQrcode(request);
    if (name == "QVUnBindingDeviceByDeviceId")
        return unbind(request);
    if (name == "QVSetActiveDevice")
        return setActive(request);
    if (name == "QVGetDeviceLastUploadTime")
        return lastUploadTime(request);
    if (name == "QVGetLastFirmware")
        return latestFirmware(request);
    // The names grouped here are told apart again inside lookUp. A name added to this list without
    // a branch there ends up as a look-up by "deviceId".
    if (name == "QVGetDeviceInfoByQRCode" || name == "QVGetDeviceInfoBySN" || name == "QVGetHistoryDevices"
        || name == "QVGetManufacturerInformation" || name == "QVGetMatchingWifiInfo" || name == "QVGetProductInfoList")
        return lookUp(request);
    if (name == "QVMatchingWifi" || name == "QVSetWeightScaleUnit" || name == "QVUploadAlarmData")
        return report(request);
    return std::nullopt;
}

// The sense is inverted: a filled result is the failure to return, an empty one means go on. The
// request must carry an account.
std::optional<Envelope> DeviceApi::checkUser(const ApiRequest& request)
{
    auto userId = JsonFields::integer(request.body, "userId");
    if (!userId)
        return Envelope::failure(EnvelopeCode::BadRequest, "userId is required");
    if (*userId != request.account->userId)
        return Envelope::failure(EnvelopeCode::Forbidden, "userId does not belong to the access token");
    return std::nullopt;
}

nlohmann::json DeviceApi::deviceForUser(const MakerStore& store, nlohmann::json device, std::int64_t userId, const std::string& origin)
{
    // Completion comes first so that the user's own "isActive" and "lastDataTime" overwrite
    // whatever the row or its product brought along. Without an ext the device is shown as
    // inactive and "lastDataTime" stays untouched.
    device = ProductCatalogue::shared().completed(std::move(device), origin);
    auto ext = store.ext(device.value("id", ""), userId);
    device["isActive"] = ext ? (*ext)["isActive"].get<std::int64_t>() : 0;
    if (ext)
        device["lastDataTime"] = (*ext)["lastDataTime"];
    return device;
}

std::optional<nlohmann::json> DeviceApi::bindingOf(const MakerStore& store, const std::string& deviceId, std::int64_t userId)
{
    // The result is a copy: a caller that changes it has to put it back, as unbind does.
    for (auto& user : store.deviceUsers(deviceId)) {
        if (userIdOf(user) == userId && !isDeleted(user))
            return user;
    }
    return std::nullopt;
}

void DeviceApi::ensureStatus(const std::string& deviceId)
{
    // An existing status is left as it is, so applying or binding again does not reset battery or
    // online state.
    if (!m_store.deviceStatuses(deviceId).empty())
        return;
    m_store.putDeviceStatus({ { "deviceId", deviceId }, { "battery", 0 }, { "batteryChangeTime", 0 }, { "netType", 0 }, { "online", 0 } });
}

// Finds or creates the device by mac, so a phone that applies twice gets the same id both times.
Envelope DeviceApi::applyDeviceId(const ApiRequest& request)
{
    auto mac = JsonFields::nonEmptyText(request.body, "mac");
    if (!mac)
        return Envelope::failure(EnvelopeCode::BadRequest, "mac is required");
    nlohmann::json device;
    m_store.transaction([&] {
        // An empty object stands for "not found" and leads to the creation branch.
        device = m_store.deviceByMac(*mac).value_or(nlohmann::json::object());
        if (device.empty()) {
            // Mac, communication type and product type are set at creation only; a later request
            // with other values does not change them.
            device = { { "mac", MakerStore::storedMac(*mac) }, { "broadcastId", "" }, { "qrcode", "" }, { "sn", "" }, { "bindTime", 0 } };
            device["communicationType"] = JsonFields::integer(request.body, "communicationType").value_or(0);
            device["productTypeCode"] = productTypeCode(JsonFields::text(request.body, "productTypeCode").value_or(""));
        }
        for (auto* key : { "hardwareVersion", "softwareVersion", "venderId", "model", "name", "salesModel" })
            copyText(device, request.body, key);
        // Has to follow the copying above, which may just have set "name". Once set, "simpleName"
        // no longer follows changes of the name.
        if (!device.contains("simpleName"))
            device["simpleName"] = device.value("name", "");
        // The row is replaced by the one the store returns, because a new device has no "id"
        // before that and the next line and the reply both need it.
        device = m_store.putDevice(device);
        ensureStatus(device["id"]);
        return true;
    });
    return Envelope::ok({ { "deviceId", device["id"] }, { "mac", device["mac"] } });
}

Envelope DeviceApi::applyThirdDeviceId(const ApiRequest& request)
{
    auto thirdDeviceId = JsonFields::nonEmptyText(request.body, "thirdDeviceId");
    auto mac = JsonFields::nonEmptyText(request.body, "mac");
    if (!thirdDeviceId && !mac)
        return Envelope::failure(EnvelopeCode::BadRequest, "thirdDeviceId or mac is required");
    nlohmann::json device;
    m_store.transaction([&] {
        // The third-party id is tried first. The mac is the fallback, which lets a device already
        // known by mac receive its third-party id instead of a second row.
        auto existing = thirdDeviceId ? m_store.deviceByThirdId(*thirdDeviceId) : std::nullopt;
        if (!existing && mac)
            existing = m_store.deviceByMac(*mac);
        device = existing.value_or(nlohmann::json { { "productTypeCode", "11" }, { "qrcode", "" }, { "sn", "" }, { "bindTime", 0 } });
        for (auto* key : { "mac", "hardwareVersion", "softwareVersion", "venderId", "model", "thirdDeviceId", "broadcastId" })
            copyText(device, request.body, key);
        // The loop copied both addresses as sent, so they are brought to the stored form here. A
        // missing one becomes a field all the same, and an existing row's value passes through
        // again, so storedMac must leave its own output unchanged.
        device["mac"] = MakerStore::storedMac(device.value("mac", ""));
        device["broadcastId"] = MakerStore::storedMac(device.value("broadcastId", ""));
        device = m_store.putDevice(device);
        ensureStatus(device["id"]);
        return true;
    });
    return Envelope::ok({ { "deviceId", device["id"] } });
}

// Reads the store anew, so it must run after bind's transaction to show the new rows. Users and
// settings are those of this device without deleted ones, while "deviceUserExts" covers all the
// user's devices, since binding may have switched another one off.
nlohmann::json DeviceApi::bindReply(const nlohmann::json& device, std::int64_t userId, const std::string& origin) const
{
    auto deviceId = device.value("id", "");
    auto users = nlohmann::json::array();
    for (auto& user : m_store.deviceUsers(deviceId)) {
        if (!isDeleted(user))
            users.push_back(user);
    }
    auto settings = nlohmann::json::array();
    for (auto& setting : m_store.deviceSettings(deviceId)) {
        if (!isDeleted(setting))
            settings.push_back(setting);
    }
    auto statuses = m_store.deviceStatuses(deviceId);
    return {
        { "device", deviceForUser(m_store, device, userId, origin) },
        { "deviceUsers", users },
        { "deviceUserExts", m_store.extsOfUser(userId) },
        { "deviceSettings", settings },
        // A device has one status: the server sends it as an object.
        { "deviceStatus", statuses.empty() ? nlohmann::json::array() : nlohmann::json(statuses.front()) },
    };
}

// Shared end of both bind requests; the caller has already checked the user and found the device.
// Binding again reuses the user's old row, even a deleted one, and so keeps its user number and
// personal data.
Envelope DeviceApi::bind(const ApiRequest& request, const nlohmann::json& found)
{
    auto userId = request.account->userId;
    // 0 means the phone asked for no particular number.
    auto requestedUserNo = JsonFields::integer(request.body, "userNo").value_or(0);
    nlohmann::json device = found;
    m_store.transaction([&] {
        auto deviceId = device.value("id", "");
        std::optional<nlohmann::json> mine;
        std::int64_t highestUserNo = 0;
        // Collects the user's own row, deleted or not, and the highest number among the other live
        // users. With others at 1 and 3, a new user gets 4; numbers of deleted users do not count.
        for (auto& user : m_store.deviceUsers(deviceId)) {
            if (userIdOf(user) == userId)
                mine = user;
            else if (!isDeleted(user))
                highestUserNo = std::max(highestUserNo, JsonFields::integer(user, "userNo").value_or(0));
        }
        // The profile holds what the phone sent, of whatever type; it is copied as it is.
        auto& profile = request.account->profile;
        auto fromProfile = [&](const char* key, nlohmann::json fallback) { return profile.is_object() && profile.contains(key) ? profile[key] : fallback; };
        // These values matter for a first binding only: later changes to the profile do not reach
        // a row that already exists.
        nlohmann::json row = mine.value_or(nlohmann::json {
            { "deviceId", deviceId },
            { "userId", userId },
            { "nickname", fromProfile("name", "") },
            { "headimg", fromProfile("headImg", "") },
            { "sex", fromProfile("sex", 0) },
            { "height", fromProfile("height", 0) },
            { "weight", 0 },
            { "birthday", 0 },
        });
        // Revives an unbound row. "mine" is a separate copy and keeps its old mark, which the
        // newlyBound test below relies on.
        row["deleted"] = 0;
        // A positive requested number wins, then the number the row already has, then the next one
        // after the highest.
        if (requestedUserNo > 0)
            row["userNo"] = requestedUserNo;
        else if (!row.contains("userNo") || JsonFields::integer(row, "userNo").value_or(0) <= 0)
            row["userNo"] = highestUserNo + 1;
        m_store.putDeviceUser(row);

        // Read before any putExt below, because putExt takes flag and time together and the old
        // time has to be handed back.
        auto ext = m_store.ext(deviceId, userId);
        // Binding a device that is still bound is not new, so it does not take the active role
        // from another device.
        const bool newlyBound = !mine || isDeleted(*mine);
        if (newlyBound && isWristband(device)) {
            // A wristband the user just bound becomes the one that tracks activity.
            for (auto& other : m_store.extsOfUser(userId)) {
                // Any other active device is switched off, whatever its kind, and its last data
                // time is passed through unchanged.
                auto otherDevice = other["deviceId"].get<std::string>();
                if (otherDevice != deviceId && other["isActive"].get<std::int64_t>() != 0)
                    m_store.putExt(otherDevice, userId, false, other["lastDataTime"].get<std::int64_t>());
            }
            m_store.putExt(deviceId, userId, true, ext ? (*ext)["lastDataTime"].get<std::int64_t>() : 0);
        } else {
            // Other kinds, and repeated bindings, keep the flag they had, or start inactive with
            // time 0. Binding a scale therefore leaves the active wristband alone.
            m_store.putExt(deviceId, userId, ext && (*ext)["isActive"].get<std::int64_t>() != 0,
                ext ? (*ext)["lastDataTime"].get<std::int64_t>() : 0);
        }
        device["deleted"] = 0;
        device["bindTime"] = m_store.nextStamp();
        device = m_store.putDevice(device);
        ensureStatus(deviceId);
        return true;
    });
    return Envelope::ok(bindReply(device, userId, request.fileBaseUrl));
}

Envelope DeviceApi::bindByDeviceId(const ApiRequest& request)
{
    // The order decides which failure is reported: wrong user, then missing field, then unknown
    // device.
    if (auto failure = checkUser(request))
        return *failure;
    auto deviceId = JsonFields::nonEmptyText(request.body, "deviceId");
    if (!deviceId)
        return Envelope::failure(EnvelopeCode::BadRequest, "deviceId is required");
    auto device = m_store.device(*deviceId);
    if (!device)
        return Envelope::failure(EnvelopeCode::DeviceNotFound, "设备不存在");
    return bind(request, *device);
}

Envelope DeviceApi::bindByQrcode(const ApiRequest& request)
{
    if (auto failure = checkUser(request))
        return *failure;
    auto qrcode = JsonFields::nonEmptyText(request.body, "qrcode");
    if (!qrcode)
        return Envelope::failure(EnvelopeCode::BadRequest, "qrcode is required");
    auto device = m_store.deviceByQrcode(*qrcode);
    if (!device)
        return Envelope::failure(EnvelopeCode::DeviceNotFound, "设备不存在");
    return bind(request, *device);
}

// Marks the user's row deleted but removes the ext, so a later binding gets the old user number
// back while the last data time starts again from 0. No other device becomes active in its place.
Envelope DeviceApi::unbind(const ApiRequest& request)
{
    if (auto failure = checkUser(request))
        return *failure;
    auto deviceId = JsonFields::nonEmptyText(request.body, "deviceId");
    if (!deviceId)
        return Envelope::failure(EnvelopeCode::BadRequest, "deviceId is required");
    auto userId = request.account->userId;
    // Carries the outcome out of the lambda, whose own result goes to the transaction. The early
    // return comes before anything is written.
    bool bound = false;
    m_store.transaction([&] {
        auto binding = bindingOf(m_store, *deviceId, userId);
        if (!binding)
            return false;
        bound = true;
        (*binding)["deleted"] = 1;
        m_store.putDeviceUser(*binding);
        m_store.removeExt(*deviceId, userId);
        return true;
    });
    if (!bound)
        return Envelope::failure(EnvelopeCode::DeviceNotBound, "设备未绑定");
    return Envelope::ok({ { "list", m_store.extsOfUser(userId) } });
}

Envelope DeviceApi::setActive(const ApiRequest& request)
{
    if (auto failure = checkUser(request))
        return *failure;
    auto deviceId = JsonFields::nonEmptyText(request.body, "deviceId");
    if (!deviceId)
        return Envelope::failure(EnvelopeCode::BadRequest, "deviceId is required");
    auto userId = request.account->userId;
    bool bound = false;
    m_store.transaction([&] {
        if (!bindingOf(m_store, *deviceId, userId))
            return false;
        bound = true;
        // Makes the chosen device the only active one, writing just the exts whose flag changes.
        // With A active and B and C not, choosing B writes A and B and leaves C.
        for (auto& ext : m_store.extsOfUser(userId)) {
            auto extDevice = ext["deviceId"].get<std::string>();
            bool active = extDevice == *deviceId;
            if (active != (ext["isActive"].get<std::int64_t>() != 0))
                m_store.putExt(extDevice, userId, active, ext["lastDataTime"].get<std::int64_t>());
        }
        return true;
    });
    if (!bound)
        return Envelope::failure(EnvelopeCode::DeviceNotBound, "设备未绑定");
    return Envelope::ok({ { "list", m_store.extsOfUser(request.account->userId) } });
}

Envelope DeviceApi::lastUploadTime(const ApiRequest& request)
{
    if (auto failure = checkUser(request))
        return *failure;
    auto deviceId = JsonFields::nonEmptyText(request.body, "deviceId");
    if (!deviceId)
        return Envelope::failure(EnvelopeCode::BadRequest, "deviceId is required");
    // A device the user has no ext for is no error: the answer is an empty object.
    auto ext = m_store.ext(*deviceId, request.account->userId);
    return Envelope::ok(ext.value_or(nlohmann::json::object()));
}

Envelope DeviceApi::latestFirmware(const ApiRequest& request)
{
    auto deviceId = JsonFields::nonEmptyText(request.body, "deviceId");
    auto hardwareVersion = JsonFields::text(request.body, "hardwareVersion");
    auto softwareVersion = JsonFields::text(request.body, "softwareVersion");
    // The device id must not be empty, but the two versions need only be present.
    if (!deviceId || !hardwareVersion || !softwareVersion)
        return Envelope::failure(EnvelopeCode::BadRequest, "deviceId, hardwareVersion and softwareVersion are required");
    auto device = m_store.device(*deviceId);
    if (!device)
        return Envelope::failure(EnvelopeCode::DeviceNotFound, "设备不存在");
    std::optional<MakerFirmware> newest;
    for (auto& firmware : m_store.firmware(device->value("model", ""))) {
        // Firmware without a hardware version fits every hardware.
        if (!firmware.hardwareVersion.empty() && firmware.hardwareVersion != *hardwareVersion)
            continue;
        // Versions are compared by versionNumber, not as texts. Of two equal ones the first stays.
        if (!newest || JsonFields::versionNumber(firmware.softwareVersion) > JsonFields::versionNumber(newest->softwareVersion))
            newest = firmware;
    }
    // Only a strictly newer version is offered; otherwise the request still succeeds, with null as
    // its data.
    if (!newest || JsonFields::versionNumber(newest->softwareVersion) <= JsonFields::versionNumber(*softwareVersion))
        return Envelope::ok(nullptr, "已是最新版本");
    return Envelope::ok({
        { "softwareVersion", newest->softwareVersion },
        { "describe", newest->describe },
        { "fileUrl", request.fileBaseUrl + "/firmware/" + newest->fileName },
    });
}

Envelope DeviceApi::lookUp(const ApiRequest& request)
{
    auto& name = request.route.name;
    // A GET carries no body, so its one parameter may also come in the query.
    auto parameter = [&](const char* key) {
        // The body goes first; a missing or empty value there falls back to the query.
        auto value = JsonFields::nonEmptyText(request.body, key);
        return value ? value : request.query.value(key);
    };
    if (name == "QVGetHistoryDevices") {
        if (auto failure = checkUser(request))
            return *failure;
        auto list = nlohmann::json::array();
        // Rows are not filtered on "deleted" here, and those whose device the store no longer
        // finds are skipped.
        for (auto& user : m_store.deviceUsersOfUser(request.account->userId)) {
            if (auto device = m_store.device(user.value("deviceId", "")))
                list.push_back(deviceForUser(m_store, *device, request.account->userId, request.fileBaseUrl));
        }
        return Envelope::ok({ { "list", list } });
    }
    if (name == "QVGetManufacturerInformation") {
        auto id = parameter("id");
        if (!id)
            return Envelope::failure(EnvelopeCode::BadRequest, "id is required");
        return Envelope::ok({ { "id", *id }, { "name", "QV Maker" }, { "manufacturerAdress", "127.0.0.1" } });
    }
    // The list is always empty; only the requested class is echoed.
    if (name == "QVGetProductInfoList")
        return Envelope::ok({ { "productClassify", parameter("productClassify").value_or("") }, { "list", nlohmann::json::array() } });

    // The remaining names differ only in the key they search by. The last branch also serves
    // QVGetMatchingWifiInfo, which needs the device to exist before its reports are read.
    std::optional<nlohmann::json> device;
    if (name == "QVGetDeviceInfoByQRCode")
        device = m_store.deviceByQrcode(parameter("qrcode").value_or(""));
    else if (name == "QVGetDeviceInfoBySN")
        device = m_store.deviceBySn(parameter("sn").value_or(""));
    else
        device = m_store.device(parameter("deviceId").value_or(""));
    if (!device)
        return Envelope::failure(EnvelopeCode::DeviceNotFound, "设备不存在");
    if (name == "QVGetMatchingWifiInfo") {
        std::string ssid;
        // There is no early exit, so the last matching report in the store's order wins. Without
        // one the ssid is empty and the request still succeeds.
        for (auto& report : m_store.reports("QVMatchingWifi")) {
            if (report.value("deviceId", "") == (*device)["id"])
                ssid = report.value("ssid", "");
        }
        return Envelope::ok({ { "deviceId", (*device)["id"] }, { "ssid", ssid } });
    }
    // No user is involved here, so the product data is added without the "isActive" that
    // deviceForUser sets.
    return Envelope::ok(ProductCatalogue::shared().completed(*device, request.fileBaseUrl));
}

Envelope DeviceApi::report(const ApiRequest& request)
{
    auto& name = request.route.name;
    // Alarm data is accepted without a device id; the other two names need one.
    if (name != "QVUploadAlarmData" && !JsonFields::nonEmptyText(request.body, "deviceId"))
        return Envelope::failure(EnvelopeCode::BadRequest, "deviceId is required");
    // The body is kept as sent under the route's name, which is how lookUp finds the
    // QVMatchingWifi reports again.
    m_store.addReport(std::string(name), request.account->userId, request.body);
    return Envelope::ok();
}
