/*
 * Keeps the simulated server's data in one SQLite database: tenants, accounts, devices with their
 * users, settings and statuses, measurements, firmware, reports, logs and configuration. Most
 * records are stored whole as JSON text in a body column, and the few fields needed for searching
 * are copied into columns of their own when the row is written. open() has to succeed first, as it
 * makes the tables, brings older ones up to date and sets the starting point for the change
 * stamps. Methods call one another while they hold m_mutex, so it has to be a mutex that the same
 * thread can lock again.
 */
#include "maker-server/MakerStore.h"

#include "maker-server/MeasurementKind.h"

#include <openssl/rand.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <set>
#include <tuple>

namespace {

// The tables as the first version made them; later versions change them by migrate() steps,
// so a state directory kept from an older server opens with its data.
const char* const kSchema = R"SQL(
CREATE TABLE IF NOT EXISTS tenants(id INTEGER PRIMARY KEY, app_key TEXT UNIQUE NOT NULL, app_secret TEXT NOT NULL, name TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS accounts(user_id INTEGER PRIMARY KEY, tenant TEXT NOT NULL, associated_id TEXT NOT NULL,
    access_token TEXT NOT NULL, business_token TEXT NOT NULL, need_info INTEGER NOT NULL, profile TEXT NOT NULL,
    UNIQUE(tenant, associated_id));
CREATE INDEX IF NOT EXISTS accounts_token ON accounts(access_token);
CREATE TABLE IF NOT EXISTS sequences(name TEXT PRIMARY KEY, value INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS devices(id TEXT PRIMARY KEY, mac TEXT, qrcode TEXT, sn TEXT, third_id TEXT, updated INTEGER NOT NULL, body TEXT NOT NULL);
CREATE INDEX IF NOT EXISTS devices_mac ON devices(mac);
CREATE INDEX IF NOT EXISTS devices_qrcode ON devices(qrcode);
CREATE INDEX IF NOT EXISTS devices_sn ON devices(sn);
CREATE INDEX IF NOT EXISTS devices_third ON devices(third_id);
CREATE TABLE IF NOT EXISTS device_users(id TEXT PRIMARY KEY, device_id TEXT NOT NULL, user_id INTEGER NOT NULL, updated INTEGER NOT NULL, body TEXT NOT NULL);
CREATE INDEX IF NOT EXISTS device_users_device ON device_users(device_id);
CREATE INDEX IF NOT EXISTS device_users_user ON device_users(user_id);
CREATE TABLE IF NOT EXISTS device_user_exts(device_id TEXT NOT NULL, user_id INTEGER NOT NULL, is_active INTEGER NOT NULL,
    last_data_time INTEGER NOT NULL, updated INTEGER NOT NULL, PRIMARY KEY(device_id, user_id));
CREATE INDEX IF NOT EXISTS device_user_exts_user ON device_user_exts(user_id);
CREATE TABLE IF NOT EXISTS device_settings(id TEXT PRIMARY KEY, device_id TEXT NOT NULL, updated INTEGER NOT NULL, body TEXT NOT NULL);
CREATE INDEX IF NOT EXISTS device_settings_device ON device_settings(device_id);
CREATE TABLE IF NOT EXISTS device_status(id TEXT PRIMARY KEY, device_id TEXT NOT NULL, updated INTEGER NOT NULL, body TEXT NOT NULL);
CREATE INDEX IF NOT EXISTS device_status_device ON device_status(device_id);
CREATE TABLE IF NOT EXISTS measurements(seq INTEGER PRIMARY KEY, name TEXT NOT NULL, user_id INTEGER NOT NULL,
    received INTEGER NOT NULL, body TEXT NOT NULL);
CREATE INDEX IF NOT EXISTS measurements_name ON measurements(name, user_id);
CREATE TABLE IF NOT EXISTS firmware(model TEXT NOT NULL, hardware_version TEXT NOT NULL, software_version TEXT NOT NULL,
    describe TEXT NOT NULL, file_name TEXT NOT NULL, PRIMARY KEY(model, hardware_version, software_version));
CREATE TABLE IF NOT EXISTS reports(seq INTEGER PRIMARY KEY, name TEXT NOT NULL, user_id INTEGER NOT NULL, received INTEGER NOT NULL, body TEXT NOT NULL);
CREATE INDEX IF NOT EXISTS reports_name ON reports(name);
CREATE TABLE IF NOT EXISTS logs(seq INTEGER PRIMARY KEY, body TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS config(key TEXT PRIMARY KEY, value TEXT NOT NULL);
)SQL";

// Gives an empty string both for a missing field and for one that is not a string. A numeric id
// therefore counts as no id in the put methods, which then assign a new one.
std::string textField(const nlohmann::json& row, const char* key)
{
    auto it = row.find(key);
    return it != row.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Parses without exceptions: text that is not valid JSON comes back as an empty object, so one
// damaged row does not stop a whole list from being read.
nlohmann::json parseBody(const std::string& text)
{
    auto value = nlohmann::json::parse(text, nullptr, false);
    return value.is_discarded() ? nlohmann::json::object() : value;
}

// Writes compact JSON. Strings that are not valid UTF-8 get replacement characters, where the
// default error handler would throw in the middle of a store operation.
std::string dump(const nlohmann::json& value)
{
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace

// The order matters: kSchema first makes the tables that are absent, then migrate() changes them.
// The result is false as soon as one of these steps fails.
bool MakerStore::open(const std::string& path)
{
    std::lock_guard lock(m_mutex);
    if (!m_database.open(path) || !m_database.execute(kSchema) || !migrate())
        return false;
    // Stamps go on from the highest one stored in these five tables, so a row changed after a
    // restart still gets a later stamp than the rows before it, even if the system clock was set
    // back meanwhile.
    auto stamps = m_database.prepare(
        "SELECT MAX(m) FROM (SELECT MAX(updated) AS m FROM devices UNION ALL SELECT MAX(updated) FROM device_users"
        " UNION ALL SELECT MAX(updated) FROM device_user_exts UNION ALL SELECT MAX(updated) FROM device_settings"
        " UNION ALL SELECT MAX(updated) FROM device_status)");
    if (stamps.step())
        m_lastStamp = stamps.integer(0);
    return true;
}

// Uses SQLite's user_version, which is 0 in a new file, as the count of steps already done. A new
// database takes the steps too, because kSchema stays in its first form: adding natural_key there
// as well would make the ALTER TABLE fail on a duplicate column.
bool MakerStore::migrate()
{
    // The inner scope ends the reading statement before a step opens its transaction.
    std::int64_t version = 0;
    {
        auto statement = m_database.prepare("PRAGMA user_version");
        if (!statement.step())
            return false;
        version = statement.integer(0);
    }
    // The version number is written in the same transaction as the change it stands for, so a step
    // that fails halfway is not counted as done and is tried again at the next open.
    if (version < 1 && !transaction([this] { return keyMeasurements() && m_database.execute("PRAGMA user_version = 1"); }))
        return false;
    return true;
}

// Gives stored measurements their natural key and drops repeated ones. For example, if rows 1, 2
// and 3 have the same name and user and the keys "a", "a" and "b", row 1 gets "a", row 2 is
// deleted and row 3 gets "b". It must run inside a transaction, as migrate() does it, since it
// changes the table in several steps.
bool MakerStore::keyMeasurements()
{
    if (!m_database.execute("ALTER TABLE measurements ADD COLUMN natural_key TEXT"))
        return false;
    struct Row {
        std::int64_t seq;
        std::string name;
        std::int64_t userId;
        std::string body;
    };
    // The rows are copied out first, so the updates and deletes below do not change the table
    // while it is still being read. Reading by seq makes the earliest copy the one that stays.
    std::vector<Row> rows;
    auto read = m_database.prepare("SELECT seq, name, user_id, body FROM measurements ORDER BY seq");
    while (read.step())
        rows.push_back({ read.integer(0), read.text(1), read.integer(2), read.text(3) });
    // Copies stored before records had keys go; the first of each stays.
    std::set<std::tuple<std::string, std::int64_t, std::string>> seen;
    auto setKey = m_database.prepare("UPDATE measurements SET natural_key = ? WHERE seq = ?");
    auto remove = m_database.prepare("DELETE FROM measurements WHERE seq = ?");
    for (auto& row : rows) {
        // An unknown name, or a record for which its kind finds no key, leaves natural_key NULL.
        // Such rows are kept without a check for copies.
        auto* kind = MeasurementKind::named(row.name);
        auto key = kind ? kind->naturalKey(parseBody(row.body)) : std::nullopt;
        if (!key)
            continue;
        // emplace() reports true only for the first row with this name, user and key. That row
        // gets its key; a later one is removed.
        bool done = seen.emplace(row.name, row.userId, *key).second ? setKey.reset().bind(*key).bind(row.seq).run()
                                                                      : remove.reset().bind(row.seq).run();
        if (!done)
            return false;
    }
    // The index can only be made once the copies are gone. SQLite treats NULLs in a unique index
    // as different from each other, so rows without a key do not collide. The ON CONFLICT clause
    // in addMeasurements() names these same three columns and cannot be prepared without this
    // index.
    return m_database.execute("CREATE UNIQUE INDEX measurements_natural_key ON measurements(name, user_id, natural_key)");
}

// Milliseconds since the epoch, but always greater than the stamp before. With a last stamp of
// 1000, a clock at 1000 or 900 gives 1001, and a clock at 5000 gives 5000. Two changes within one
// millisecond can thus still be told apart and put in order.
std::int64_t MakerStore::nextStamp()
{
    std::lock_guard lock(m_mutex);
    auto now = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    m_lastStamp = std::max<std::int64_t>(now, m_lastStamp + 1);
    return m_lastStamp;
}

// Commits only when the body returns true; otherwise commit() is not reached. The lock is held for
// the whole body, so other threads cannot mix their writes into the transaction, while the body
// itself may call methods of the store.
bool MakerStore::transaction(const std::function<bool()>& body)
{
    std::lock_guard lock(m_mutex);
    SqliteDatabase::Transaction transaction(m_database);
    return body() && transaction.commit();
}

// The app key decides whether a tenant is new. For a known key the id, secret and name are
// overwritten, so storing the same tenant at every start does not add rows.
void MakerStore::putTenant(const MakerTenant& tenant)
{
    std::lock_guard lock(m_mutex);
    auto statement = m_database.prepare(
        "INSERT INTO tenants(id, app_key, app_secret, name) VALUES(?, ?, ?, ?)"
        " ON CONFLICT(app_key) DO UPDATE SET id = excluded.id, app_secret = excluded.app_secret, name = excluded.name");
    statement.bind(tenant.id).bind(tenant.appKey).bind(tenant.appSecret).bind(tenant.name).run();
}

// Searches the full list from tenants(), which does its own locking. The match is exact, including
// upper and lower case.
std::optional<MakerTenant> MakerStore::tenantByAppKey(const std::string& appKey) const
{
    for (auto& tenant : tenants()) {
        if (tenant.appKey == appKey)
            return tenant;
    }
    return std::nullopt;
}

std::optional<MakerTenant> MakerStore::tenantById(std::int64_t id) const
{
    for (auto& tenant : tenants()) {
        if (tenant.id == id)
            return tenant;
    }
    return std::nullopt;
}

std::vector<MakerTenant> MakerStore::tenants() const
{
    std::lock_guard lock(m_mutex);
    std::vector<MakerTenant> result;
    auto statement = m_database.prepare("SELECT id, app_key, app_secret, name FROM tenants ORDER BY id");
    while (statement.step())
        result.push_back({ statement.integer(0), statement.text(1), statement.text(2), statement.text(3) });
    return result;
}

// The condition becomes part of the SQL text, so it must be a fixed string with exactly one
// placeholder; outside values go only through the bound parameter.
std::optional<MakerAccount> MakerStore::accountWhere(const char* condition, const std::string& value) const
{
    std::lock_guard lock(m_mutex);
    std::string sql = "SELECT user_id, tenant, associated_id, access_token, business_token, need_info, profile FROM accounts WHERE ";
    sql += condition;
    auto statement = m_database.prepare(sql);
    statement.bind(value);
    if (!statement.step())
        return std::nullopt;
    // Columns are read by position and must stay in the order of the SELECT above.
    MakerAccount account;
    account.userId = statement.integer(0);
    account.tenant = statement.text(1);
    account.associatedId = statement.text(2);
    account.accessToken = statement.text(3);
    account.businessToken = statement.text(4);
    account.needInfo = statement.integer(5) != 0;
    account.profile = parseBody(statement.text(6));
    return account;
}

std::optional<MakerAccount> MakerStore::account(std::int64_t userId) const
{
    // accountWhere() takes its value as a string, so the number is passed as text and cast back in
    // SQL.
    return accountWhere("user_id = CAST(? AS INTEGER)", std::to_string(userId));
}

// Finds only the user id here and leaves loading the account to account(). The lock spans both
// queries, so the account cannot change between them.
std::optional<MakerAccount> MakerStore::accountByAssociatedId(const std::string& tenant, const std::string& associatedId) const
{
    std::lock_guard lock(m_mutex);
    auto statement = m_database.prepare("SELECT user_id FROM accounts WHERE tenant = ? AND associated_id = ?");
    statement.bind(tenant).bind(associatedId);
    if (!statement.step())
        return std::nullopt;
    return account(statement.integer(0));
}

std::optional<MakerAccount> MakerStore::accountByToken(const std::string& accessToken) const
{
    // An empty token means that there is no login, so it is answered without a query.
    if (accessToken.empty())
        return std::nullopt;
    return accountWhere("access_token = ?", accessToken);
}

// Repeating the call for the same tenant and associated id returns the account already there, with
// its tokens unchanged. The lock covers both the check and the insert, so two threads cannot both
// find the account absent.
MakerAccount MakerStore::createAccount(const std::string& tenant, const std::string& associatedId)
{
    std::lock_guard lock(m_mutex);
    if (auto existing = accountByAssociatedId(tenant, associatedId))
        return *existing;
    // The first account gets user id 100001 (100000 + 1) and the next one 100002. A new account
    // has need_info set and an empty profile until updateProfile() is called.
    auto statement = m_database.prepare(
        "INSERT INTO accounts(user_id, tenant, associated_id, access_token, business_token, need_info, profile)"
        " VALUES((SELECT COALESCE(MAX(user_id), 100000) + 1 FROM accounts), ?, ?, ?, ?, 1, '{}')");
    statement.bind(tenant).bind(associatedId).bind(randomHex(16)).bind(randomHex(16)).run();
    // user_id is an INTEGER PRIMARY KEY, which in SQLite is the row id itself, so the last
    // inserted row id is the new user id.
    return *account(m_database.lastInsertRowId());
}

// Replaces both tokens at once; accountByToken() no longer finds the account by its old access
// token. An unknown user id changes nothing and gives a default MakerAccount.
MakerAccount MakerStore::renewTokens(std::int64_t userId)
{
    std::lock_guard lock(m_mutex);
    auto statement = m_database.prepare("UPDATE accounts SET access_token = ?, business_token = ? WHERE user_id = ?");
    statement.bind(randomHex(16)).bind(randomHex(16)).bind(userId).run();
    return account(userId).value_or(MakerAccount {});
}

// Merges only the top level: {"a":1,"b":2} updated with {"b":3,"c":4} becomes {"a":1,"b":3,"c":4}.
// A nested object is replaced as a whole, and a null value is stored, not taken as a removal. Even
// an empty object clears need_info. False for an unknown user.
bool MakerStore::updateProfile(std::int64_t userId, const nlohmann::json& profile)
{
    std::lock_guard lock(m_mutex);
    auto current = account(userId);
    if (!current)
        return false;
    auto merged = current->profile.is_object() ? current->profile : nlohmann::json::object();
    for (auto& [key, value] : profile.items())
        merged[key] = value;
    auto statement = m_database.prepare("UPDATE accounts SET profile = ?, need_info = 0 WHERE user_id = ?");
    return statement.bind(dump(merged)).bind(userId).run();
}

// The first call inserts and returns 20000001, later calls add one, so the second gives 20000002.
// Devices, device users, settings and statuses draw from this one sequence, and it is kept in the
// database, so numbers go on after a restart. If the statement gives no row, a random id of 32 hex
// digits takes its place.
std::string MakerStore::newId()
{
    std::lock_guard lock(m_mutex);
    auto statement = m_database.prepare(
        "INSERT INTO sequences(name, value) VALUES('id', 20000001)"
        " ON CONFLICT(name) DO UPDATE SET value = value + 1 RETURNING value");
    return statement.step() ? std::to_string(statement.integer(0)) : randomHex(16);
}

// Stores the row as given, without merging it with an earlier one of the same id: to change one
// field, a caller must pass the full row, or the other fields are lost. The returned row includes
// the fields filled in here.
nlohmann::json MakerStore::putDevice(nlohmann::json row)
{
    std::lock_guard lock(m_mutex);
    if (textField(row, "id").empty())
        row["id"] = newId();
    // One stamp serves both the column and the JSON body, so the two agree. A caller's own
    // "updated" is overwritten, while "created" and "deleted" are kept when present.
    auto stamp = nextStamp();
    row["updated"] = stamp;
    if (!row.contains("created"))
        row["created"] = stamp;
    if (!row.contains("deleted"))
        row["deleted"] = 0;
    auto statement = m_database.prepare(
        "INSERT OR REPLACE INTO devices(id, mac, qrcode, sn, third_id, updated, body) VALUES(?, ?, ?, ?, ?, ?, ?)");
    // The MAC is put in upper case only in the search column; the body keeps it as the caller
    // wrote it.
    statement.bind(textField(row, "id")).bind(storedMac(textField(row, "mac"))).bind(textField(row, "qrcode")).bind(textField(row, "sn"))
        .bind(textField(row, "thirdDeviceId")).bind(stamp).bind(dump(row)).run();
    return row;
}

// The statement needs one placeholder and must select the JSON text as its first column. No row
// gives nullopt, while a row with unreadable JSON gives an empty object.
std::optional<nlohmann::json> MakerStore::rowWhere(const char* sql, const std::string& value) const
{
    std::lock_guard lock(m_mutex);
    auto statement = m_database.prepare(sql);
    statement.bind(value);
    if (!statement.step())
        return std::nullopt;
    return parseBody(statement.text(0));
}

std::vector<nlohmann::json> MakerStore::rowsWhere(const char* sql, const std::string& value) const
{
    std::lock_guard lock(m_mutex);
    std::vector<nlohmann::json> rows;
    auto statement = m_database.prepare(sql);
    statement.bind(value);
    while (statement.step())
        rows.push_back(parseBody(statement.text(0)));
    return rows;
}

// Like the other lookups here, this does not look at "deleted": a row marked as deleted is still
// returned, and the caller has to check the mark.
std::optional<nlohmann::json> MakerStore::device(const std::string& id) const
{
    return rowWhere("SELECT body FROM devices WHERE id = ?", id);
}

// Only id is unique among devices, so several can have the same MAC; the one written last wins.
// The search value goes through storedMac() like the stored one, so "aa:bb" finds "AA:BB".
std::optional<nlohmann::json> MakerStore::deviceByMac(const std::string& mac) const
{
    // A device without a MAC has an empty string in this column, so an empty search would match
    // it. The lookups by QR code, serial number and third id have the same check for the same
    // reason.
    if (mac.empty())
        return std::nullopt;
    return rowWhere("SELECT body FROM devices WHERE mac = ? ORDER BY updated DESC LIMIT 1", storedMac(mac));
}

std::optional<nlohmann::json> MakerStore::deviceByQrcode(const std::string& qrcode) const
{
    if (qrcode.empty())
        return std::nullopt;
    return rowWhere("SELECT body FROM devices WHERE qrcode = ? LIMIT 1", qrcode);
}

std::optional<nlohmann::json> MakerStore::deviceBySn(const std::string& sn) const
{
    if (sn.empty())
        return std::nullopt;
    return rowWhere("SELECT body FROM devices WHERE sn = ? LIMIT 1", sn);
}

std::optional<nlohmann::json> MakerStore::deviceByThirdId(const std::string& thirdDeviceId) const
{
    if (thirdDeviceId.empty())
        return std::nullopt;
    return rowWhere("SELECT body FROM devices WHERE third_id = ? LIMIT 1", thirdDeviceId);
}

// Fills in id and stamps as putDevice() does, and likewise replaces a row of the same id
// completely.
nlohmann::json MakerStore::putDeviceUser(nlohmann::json row)
{
    std::lock_guard lock(m_mutex);
    if (textField(row, "id").empty())
        row["id"] = newId();
    auto stamp = nextStamp();
    row["updated"] = stamp;
    if (!row.contains("created"))
        row["created"] = stamp;
    if (!row.contains("deleted"))
        row["deleted"] = 0;
    std::int64_t userId = row.value("userId", nlohmann::json(0)).is_number_integer() ? row["userId"].get<std::int64_t>() : 0;
    auto statement = m_database.prepare("INSERT OR REPLACE INTO device_users(id, device_id, user_id, updated, body) VALUES(?, ?, ?, ?, ?)");
    statement.bind(textField(row, "id")).bind(textField(row, "deviceId")).bind(userId).bind(stamp).bind(dump(row)).run();
    return row;
}

// The order is that of writing, not of first creation: INSERT OR REPLACE deletes the old row and
// adds a new one with a new row id. After rows 1, 2 and 3, storing the first again lists them as
// 2, 3, 1. The settings, statuses, exts and firmware lists behave in the same way.
std::vector<nlohmann::json> MakerStore::deviceUsers(const std::string& deviceId) const
{
    return rowsWhere("SELECT body FROM device_users WHERE device_id = ? ORDER BY rowid", deviceId);
}

std::vector<nlohmann::json> MakerStore::deviceUsersOfUser(std::int64_t userId) const
{
    return rowsWhere("SELECT body FROM device_users WHERE user_id = CAST(? AS INTEGER) ORDER BY rowid", std::to_string(userId));
}

// Keeps one row for each pair of device and user; a second call for the pair replaces the first.
// lastDataTime is the caller's value, while the row's own stamp comes from nextStamp().
void MakerStore::putExt(const std::string& deviceId, std::int64_t userId, bool isActive, std::int64_t lastDataTime)
{
    std::lock_guard lock(m_mutex);
    auto statement = m_database.prepare(
        "INSERT OR REPLACE INTO device_user_exts(device_id, user_id, is_active, last_data_time, updated) VALUES(?, ?, ?, ?, ?)");
    statement.bind(deviceId).bind(userId).bind(std::int64_t { isActive ? 1 : 0 }).bind(lastDataTime).bind(nextStamp()).run();
}

// Takes the row out of the table, unlike device users, settings and statuses, which stay stored
// and carry a "deleted" field.
bool MakerStore::removeExt(const std::string& deviceId, std::int64_t userId)
{
    std::lock_guard lock(m_mutex);
    auto statement = m_database.prepare("DELETE FROM device_user_exts WHERE device_id = ? AND user_id = ?");
    return statement.bind(deviceId).bind(userId).run();
}

namespace {

// Reads by position, so both queries that use it must select device_id, is_active, last_data_time,
// user_id and updated in this order. isActive comes out as the number 0 or 1, not as a JSON
// boolean.
nlohmann::json extRow(SqliteDatabase::Statement& statement)
{
    return {
        { "deviceId", statement.text(0) },
        { "isActive", statement.integer(1) },
        { "lastDataTime", statement.integer(2) },
        { "userId", statement.integer(3) },
        { "updated", statement.integer(4) },
    };
}

} // namespace

std::optional<nlohmann::json> MakerStore::ext(const std::string& deviceId, std::int64_t userId) const
{
    std::lock_guard lock(m_mutex);
    auto statement = m_database.prepare(
        "SELECT device_id, is_active, last_data_time, user_id, updated FROM device_user_exts WHERE device_id = ? AND user_id = ?");
    statement.bind(deviceId).bind(userId);
    if (!statement.step())
        return std::nullopt;
    return extRow(statement);
}

std::vector<nlohmann::json> MakerStore::extsOfUser(std::int64_t userId) const
{
    std::lock_guard lock(m_mutex);
    std::vector<nlohmann::json> rows;
    auto statement = m_database.prepare(
        "SELECT device_id, is_active, last_data_time, user_id, updated FROM device_user_exts WHERE user_id = ? ORDER BY rowid");
    statement.bind(userId);
    while (statement.step())
        rows.push_back(extRow(statement));
    return rows;
}

// Shared by settings and statuses, whose tables have the same four columns. The table name is
// joined into the SQL text, so it must be a fixed name from the code, never a value from a
// request.
nlohmann::json MakerStore::putRow(const char* table, nlohmann::json row, const std::string& deviceId)
{
    std::lock_guard lock(m_mutex);
    if (textField(row, "id").empty())
        row["id"] = newId();
    auto stamp = nextStamp();
    row["updated"] = stamp;
    if (!row.contains("created"))
        row["created"] = stamp;
    if (!row.contains("deleted"))
        row["deleted"] = 0;
    std::string sql = "INSERT OR REPLACE INTO ";
    sql += table;
    sql += "(id, device_id, updated, body) VALUES(?, ?, ?, ?)";
    auto statement = m_database.prepare(sql);
    statement.bind(textField(row, "id")).bind(deviceId).bind(stamp).bind(dump(row)).run();
    return row;
}

nlohmann::json MakerStore::putDeviceSetting(nlohmann::json row)
{
    // The device id is copied out before the row is moved. Reading it within the call itself could
    // find the row already emptied, as C++ does not fix the order in which arguments are
    // evaluated.
    auto deviceId = textField(row, "deviceId");
    return putRow("device_settings", std::move(row), deviceId);
}

std::optional<nlohmann::json> MakerStore::deviceSetting(const std::string& id) const
{
    return rowWhere("SELECT body FROM device_settings WHERE id = ?", id);
}

std::vector<nlohmann::json> MakerStore::deviceSettings(const std::string& deviceId) const
{
    return rowsWhere("SELECT body FROM device_settings WHERE device_id = ? ORDER BY rowid", deviceId);
}

nlohmann::json MakerStore::putDeviceStatus(nlohmann::json row)
{
    auto deviceId = textField(row, "deviceId");
    return putRow("device_status", std::move(row), deviceId);
}

std::optional<nlohmann::json> MakerStore::deviceStatus(const std::string& id) const
{
    return rowWhere("SELECT body FROM device_status WHERE id = ?", id);
}

std::vector<nlohmann::json> MakerStore::deviceStatuses(const std::string& deviceId) const
{
    return rowsWhere("SELECT body FROM device_status WHERE device_id = ? ORDER BY rowid", deviceId);
}

// Stores all records of one request or none, under one common receive stamp. A record whose key is
// already stored for this name and user is skipped and does not count as a failure, so a client
// can send a batch again: keys "a", "b", "a" leave two rows. An empty list succeeds and stores
// nothing.
bool MakerStore::addMeasurements(const std::string& requestName, std::int64_t userId, const std::vector<nlohmann::json>& records)
{
    std::lock_guard lock(m_mutex);
    auto received = nextStamp();
    auto* kind = MeasurementKind::named(requestName);
    return transaction([&] {
        auto insert = m_database.prepare(
            "INSERT INTO measurements(name, user_id, received, body, natural_key) VALUES(?, ?, ?, ?, ?)"
            " ON CONFLICT(name, user_id, natural_key) DO NOTHING");
        for (auto& record : records) {
            insert.reset().bind(requestName).bind(userId).bind(received).bind(dump(record));
            // The key is the fifth and last parameter, so it is bound after the others. Without a
            // key it is NULL, which conflicts with nothing, and the record is added every time it
            // is sent.
            auto key = kind ? kind->naturalKey(record) : std::nullopt;
            if (!(key ? insert.bind(*key) : insert.bindNull()).run())
                return false;
        }
        return true;
    });
}

std::vector<nlohmann::json> MakerStore::measurements(const std::string& requestName, std::int64_t userId) const
{
    std::lock_guard lock(m_mutex);
    std::vector<nlohmann::json> rows;
    // A user id of 0 selects the records of all users, which is why the id is bound twice: once
    // for the test against 0 and once for the comparison.
    auto statement = m_database.prepare(
        "SELECT body FROM measurements WHERE name = ? AND (? = 0 OR user_id = ?) ORDER BY seq");
    statement.bind(requestName).bind(userId).bind(userId);
    while (statement.step())
        rows.push_back(parseBody(statement.text(0)));
    return rows;
}

// Model, hardware version and software version together identify a firmware; offering the same
// three again replaces its description and file name.
void MakerStore::putFirmware(const MakerFirmware& firmware)
{
    std::lock_guard lock(m_mutex);
    auto statement = m_database.prepare(
        "INSERT OR REPLACE INTO firmware(model, hardware_version, software_version, describe, file_name) VALUES(?, ?, ?, ?, ?)");
    statement.bind(firmware.model).bind(firmware.hardwareVersion).bind(firmware.softwareVersion).bind(firmware.describe)
        .bind(firmware.fileName).run();
}

std::vector<MakerFirmware> MakerStore::firmware(const std::string& model) const
{
    std::lock_guard lock(m_mutex);
    std::vector<MakerFirmware> result;
    auto statement = m_database.prepare(
        "SELECT model, hardware_version, software_version, describe, file_name FROM firmware WHERE model = ? ORDER BY rowid");
    statement.bind(model);
    while (statement.step())
        result.push_back({ statement.text(0), statement.text(1), statement.text(2), statement.text(3), statement.text(4) });
    return result;
}

// Unlike measurements, reports have no key, so a repeated report is stored again.
void MakerStore::addReport(const std::string& requestName, std::int64_t userId, const nlohmann::json& body)
{
    std::lock_guard lock(m_mutex);
    auto statement = m_database.prepare("INSERT INTO reports(name, user_id, received, body) VALUES(?, ?, ?, ?)");
    statement.bind(requestName).bind(userId).bind(nextStamp()).bind(dump(body)).run();
}

std::vector<nlohmann::json> MakerStore::reports(const std::string& requestName) const
{
    return rowsWhere("SELECT body FROM reports WHERE name = ? ORDER BY seq", requestName);
}

void MakerStore::addLog(const nlohmann::json& entry)
{
    std::lock_guard lock(m_mutex);
    auto statement = m_database.prepare("INSERT INTO logs(body) VALUES(?)");
    statement.bind(dump(entry)).run();
}

std::vector<nlohmann::json> MakerStore::logs() const
{
    std::lock_guard lock(m_mutex);
    std::vector<nlohmann::json> rows;
    auto statement = m_database.prepare("SELECT body FROM logs ORDER BY seq");
    while (statement.step())
        rows.push_back(parseBody(statement.text(0)));
    return rows;
}

// nullopt means that the key was never set, which differs from a stored JSON null.
std::optional<nlohmann::json> MakerStore::config(const std::string& key) const
{
    return rowWhere("SELECT value FROM config WHERE key = ?", key);
}

// Replaces the whole value of the key; objects are not merged as in updateProfile().
void MakerStore::setConfig(const std::string& key, const nlohmann::json& value)
{
    std::lock_guard lock(m_mutex);
    auto statement = m_database.prepare("INSERT OR REPLACE INTO config(key, value) VALUES(?, ?)");
    statement.bind(key).bind(dump(value)).run();
}

// Gives two lower-case digits for each byte, so 16 bytes make 32 characters. The leading zero is
// kept: a byte of 10 becomes "0a".
std::string MakerStore::randomHex(std::size_t bytes)
{
    std::vector<unsigned char> buffer(bytes);
    RAND_bytes(buffer.data(), static_cast<int>(buffer.size()));
    std::string text;
    // Room for two hex digits and the closing null that snprintf() writes.
    char digits[3];
    for (auto byte : buffer) {
        std::snprintf(digits, sizeof digits, "%02x", byte);
        text += digits;
    }
    return text;
}

// The one form of a MAC used for both storing and searching; a change here would leave devices
// already stored under the old form unfound. Only the case is changed: separators stay, so "aa:bb"
// and "aabb" remain different.
std::string MakerStore::storedMac(std::string mac)
{
    // The character is taken as unsigned because std::toupper() is undefined for negative values
    // other than EOF.
    std::transform(mac.begin(), mac.end(), mac.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return mac;
}
