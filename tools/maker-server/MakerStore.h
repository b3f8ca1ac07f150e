#pragma once

#include "maker-server/SqliteDatabase.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct MakerTenant {
    std::int64_t id { 0 };
    std::string appKey;
    std::string appSecret;
    std::string name;
};

struct MakerAccount {
    std::int64_t userId { 0 };
    std::string tenant;
    std::string associatedId;
    std::string accessToken;
    std::string businessToken;
    bool needInfo { false };
    nlohmann::json profile = nlohmann::json::object();
};

struct MakerFirmware {
    std::string model;
    std::string hardwareVersion; // empty: any hardware
    std::string softwareVersion;
    std::string describe;
    std::string fileName;
};

// The server's state in one SQLite file. Rows that the phone mirrors (devices, device users,
// settings, status) are kept as the JSON objects the server sends, with "deleted" and an
// "updated" stamp in milliseconds that only grows, so a pull can ask for "changed since".
// Every operation is safe from any thread.
class MakerStore {
public:
    // A MAC address or broadcast id as the server keeps and looks it up: upper case.
    static std::string storedMac(std::string mac);

    bool open(const std::string& path);

    // Milliseconds since 1970, strictly greater than any stamp given before.
    std::int64_t nextStamp();
    // Runs body in one transaction; it commits when body returns true.
    bool transaction(const std::function<bool()>& body);

    void putTenant(const MakerTenant& tenant);
    std::optional<MakerTenant> tenantByAppKey(const std::string& appKey) const;
    std::optional<MakerTenant> tenantById(std::int64_t id) const;
    std::vector<MakerTenant> tenants() const;

    std::optional<MakerAccount> account(std::int64_t userId) const;
    std::optional<MakerAccount> accountByAssociatedId(const std::string& tenant, const std::string& associatedId) const;
    std::optional<MakerAccount> accountByToken(const std::string& accessToken) const;
    MakerAccount createAccount(const std::string& tenant, const std::string& associatedId);
    // Issues new tokens; the previous access token stops working.
    MakerAccount renewTokens(std::int64_t userId);
    bool updateProfile(std::int64_t userId, const nlohmann::json& profile);

    std::string newId();
    nlohmann::json putDevice(nlohmann::json row);
    std::optional<nlohmann::json> device(const std::string& id) const;
    std::optional<nlohmann::json> deviceByMac(const std::string& mac) const;
    std::optional<nlohmann::json> deviceByQrcode(const std::string& qrcode) const;
    std::optional<nlohmann::json> deviceBySn(const std::string& sn) const;
    std::optional<nlohmann::json> deviceByThirdId(const std::string& thirdDeviceId) const;

    nlohmann::json putDeviceUser(nlohmann::json row);
    std::vector<nlohmann::json> deviceUsers(const std::string& deviceId) const; // deleted rows too
    std::vector<nlohmann::json> deviceUsersOfUser(std::int64_t userId) const;  // deleted rows too

    // Per device and user: whether it is the user's active device and when data last came.
    void putExt(const std::string& deviceId, std::int64_t userId, bool isActive, std::int64_t lastDataTime);
    bool removeExt(const std::string& deviceId, std::int64_t userId);
    std::optional<nlohmann::json> ext(const std::string& deviceId, std::int64_t userId) const;
    std::vector<nlohmann::json> extsOfUser(std::int64_t userId) const;

    nlohmann::json putDeviceSetting(nlohmann::json row);
    std::optional<nlohmann::json> deviceSetting(const std::string& id) const;
    std::vector<nlohmann::json> deviceSettings(const std::string& deviceId) const;
    nlohmann::json putDeviceStatus(nlohmann::json row);
    std::optional<nlohmann::json> deviceStatus(const std::string& id) const;
    std::vector<nlohmann::json> deviceStatuses(const std::string& deviceId) const;

    // In one transaction. A record whose natural key (see MeasurementKind) the user already
    // stored for that upload is not stored again; that is no failure.
    bool addMeasurements(const std::string& requestName, std::int64_t userId, const std::vector<nlohmann::json>& records);
    // userId 0: every user's records.
    std::vector<nlohmann::json> measurements(const std::string& requestName, std::int64_t userId = 0) const;

    void putFirmware(const MakerFirmware& firmware);
    std::vector<MakerFirmware> firmware(const std::string& model) const;

    void addReport(const std::string& requestName, std::int64_t userId, const nlohmann::json& body);
    std::vector<nlohmann::json> reports(const std::string& requestName) const;

    void addLog(const nlohmann::json& entry);
    std::vector<nlohmann::json> logs() const;

    std::optional<nlohmann::json> config(const std::string& key) const;
    void setConfig(const std::string& key, const nlohmann::json& value);

private:
    // Brings a file made by an older server up to this version's tables.
    bool migrate();
    bool keyMeasurements();
    std::optional<nlohmann::json> rowWhere(const char* sql, const std::string& value) const;
    std::vector<nlohmann::json> rowsWhere(const char* sql, const std::string& value) const;
    nlohmann::json putRow(const char* table, nlohmann::json row, const std::string& deviceId);
    std::optional<MakerAccount> accountWhere(const char* condition, const std::string& value) const;
    static std::string randomHex(std::size_t bytes);

    mutable std::recursive_mutex m_mutex;
    mutable SqliteDatabase m_database;
    std::int64_t m_lastStamp { 0 };
};
