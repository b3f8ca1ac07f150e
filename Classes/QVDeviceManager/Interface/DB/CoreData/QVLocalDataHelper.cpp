#include "QVDeviceManager/Interface/DB/CoreData/QVLocalDataHelper.h"

#include <deque>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>

QVLocalDataHelper& QVLocalDataHelper::shareInstance()
{
    static auto* helper = new QVLocalDataHelper;
    return *helper;
}

QVLocalDataHelper::QVLocalDataHelper()
    : m_dataManager(&CoreDataManager::sharedManager())
{
}

std::vector<std::string> QVLocalDataHelper::getAllProperty(const std::string& entityName)
{
    std::vector<std::string> names;
    auto model = CoreDataManager::sharedManager().managedObjectModel();
    const auto* entity = model ? model->entityNamed(entityName) : nullptr;
    if (!entity)
        return names;
    for (const auto& attribute : entity->attributes())
        names.push_back(attribute.name);
    if (entityName == "Device")
        names.push_back("deviceType");
    return names;
}

namespace {

// Arguments for a predicate, moved in where a braced list would copy each (a long IN list).
template<typename... Arguments>
std::vector<Value> predicateArguments(Arguments&&... arguments)
{
    std::vector<Value> list;
    list.reserve(sizeof...(arguments));
    (list.emplace_back(std::forward<Arguments>(arguments)), ...);
    return list;
}

// Server values arrive loosely typed ("80" for a number, 5 for a text); the store keeps the
// attribute's own type instead of refusing the row.
Value valueForAttribute(const Value& value, const NSAttributeDescription& attribute, bool convertContainers)
{
    if (value.is_array() && convertContainers) {
        auto text = toJSONString(value, true);
        return Value(text);
    }
    if (attribute.isNumeric()) {
        if (value.is_boolean())
            return Value(value.get<bool>() ? 1 : 0);
        if (value.is_string()) {
            double number = doubleValue(value.get<std::string>());
            // Only a whole number within the integer's range converts: "1e400" or "nan" stays
            // a double.
            if (auto whole = truncatedInteger(number); whole && static_cast<double>(*whole) == number)
                return Value(*whole);
            return Value(number);
        }
        if (value.is_array() || value.is_object())
            return Value();
        return value;
    }
    if (value.is_string())
        return value;
    return Value(stringValue(value));
}

}

template<typename Row>
std::shared_ptr<Row> QVLocalDataHelper::insertOrUpdate(const std::shared_ptr<Row>& existing, const std::string& entityName, const Value& dictionary, bool convertContainers)
{
    std::shared_ptr<Row> row = existing;
    if (!row) {
        auto context = m_dataManager->managedObjectContext();
        if (!context)
            return nullptr;
        row = std::dynamic_pointer_cast<Row>(context->insertNewObjectForEntityForName(entityName));
        if (!row)
            return nullptr;
    }
    for (const auto& attribute : row->entity().attributes()) {
        const Value& value = valueForKey(dictionary, attribute.name);
        if (value.is_null())
            continue;
        Value stored = valueForAttribute(value, attribute, convertContainers);
        if (!stored.is_null())
            row->setValueForKey(attribute.name, std::move(stored));
    }
    return row;
}

template std::shared_ptr<Device> QVLocalDataHelper::insertOrUpdate(const std::shared_ptr<Device>&, const std::string&, const Value&, bool);
template std::shared_ptr<DeviceUser> QVLocalDataHelper::insertOrUpdate(const std::shared_ptr<DeviceUser>&, const std::string&, const Value&, bool);
template std::shared_ptr<DeviceSetting> QVLocalDataHelper::insertOrUpdate(const std::shared_ptr<DeviceSetting>&, const std::string&, const Value&, bool);
template std::shared_ptr<DeviceStatus> QVLocalDataHelper::insertOrUpdate(const std::shared_ptr<DeviceStatus>&, const std::string&, const Value&, bool);
template std::shared_ptr<AlarmData> QVLocalDataHelper::insertOrUpdate(const std::shared_ptr<AlarmData>&, const std::string&, const Value&, bool);

namespace {

const std::string kIsDelete = "isDelete";
const std::string kSyncFlag = "syncFlag";
constexpr std::string_view kDeleted = "deleted";

// The attributes a pull fills by itself, not from keys of their names, found once per pull.
struct PulledMarks {
    explicit PulledMarks(const NSEntityDescription& entity)
        : isDelete(entity.indexOfAttribute(kIsDelete))
        , syncFlag(entity.indexOfAttribute(kSyncFlag))
        , mac(entity.indexOfAttribute("mac"))
        , broadcastId(entity.indexOfAttribute("broadcastId"))
    {
    }

    std::optional<std::size_t> isDelete, syncFlag, mac, broadcastId;
};

// The attribute each key of a pulled row fills, remembered by the key's position: the rows of
// one reply mostly list the same keys, which then cost a comparison each instead of a look-up.
class PulledKeys {
public:
    explicit PulledKeys(const NSEntityDescription& entity) : m_entity(entity), m_marks(entity) { }

    const PulledMarks& marks() const { return m_marks; }

    std::optional<std::size_t> attributeFor(std::size_t position, const std::string& key)
    {
        if (position < m_keys.size() && m_keys[position].first == key)
            return m_keys[position].second;
        if (position >= m_keys.size())
            m_keys.resize(position + 1);
        m_keys[position] = { key, lookUp(key) };
        return m_keys[position].second;
    }

private:
    // The store's own marks come from the server's "deleted" and from the pull itself, never
    // from keys of their names.
    std::optional<std::size_t> lookUp(const std::string& key) const
    {
        if (key == kDeleted)
            return m_marks.isDelete;
        auto index = m_entity.indexOfAttribute(key);
        if (index && (index == m_marks.isDelete || index == m_marks.syncFlag))
            return std::nullopt;
        return index;
    }

    const NSEntityDescription& m_entity;
    PulledMarks m_marks;
    std::vector<std::pair<std::string, std::optional<std::size_t>>> m_keys;
};

// Whether valueForAttribute gives the value as it is.
bool keepsItsKind(const Value& value, const NSAttributeDescription& attribute, bool convertContainers)
{
    if (value.is_array() && convertContainers)
        return false;
    return attribute.isNumeric() ? value.is_number() : value.is_string();
}

// A server row's values, each handed to `set` with its attribute's index; a later value of an
// index replaces an earlier one. A value the store keeps as the server sent it is handed in
// place; one the store converts is kept in `converted`. A pulled row is filled here whether it
// becomes an object or is inserted without one.
template<typename Row, typename Set>
void fillFromServer(const NSEntityDescription& entity, PulledKeys& keys, const Value& entry, bool convertContainers, std::deque<Value>& converted, Set&& set)
{
    static const Value s_synced = 1;
    const PulledMarks& marks = keys.marks();
    std::size_t position = 0;
    for (auto it = entry.begin(); it != entry.end(); ++it, ++position) {
        const Value& value = it.value();
        if (value.is_null())
            continue;
        auto index = keys.attributeFor(position, it.key());
        if (!index)
            continue;
        const auto& attribute = entity.attributes()[*index];
        if (keepsItsKind(value, attribute, convertContainers)) {
            set(*index, value);
            continue;
        }
        Value stored = valueForAttribute(value, attribute, convertContainers);
        if (!stored.is_null())
            set(*index, converted.emplace_back(std::move(stored)));
    }
    if constexpr (std::is_same_v<Row, Device>) {
        auto [mac, broadcastId] = QVServerRows::macAndBroadcastId(entry);
        if (marks.mac)
            set(*marks.mac, converted.emplace_back(std::move(mac)));
        if (marks.broadcastId)
            set(*marks.broadcastId, converted.emplace_back(std::move(broadcastId)));
    }
    if (marks.syncFlag)
        set(*marks.syncFlag, s_synced);
}

// The new rows of a pull, read from the server's reply, which they keep, as they are saved: no
// value the store keeps as it is sent is copied out of the reply.
template<typename Row>
class PulledRowSource : public NSRowSource {
public:
    PulledRowSource(std::shared_ptr<const Value> reply, std::vector<const Value*> entries, const NSEntityDescription& entity, bool convertContainers)
        : m_reply(std::move(reply))
        , m_entries(std::move(entries))
        , m_entity(entity)
        , m_keys(entity)
        , m_convertContainers(convertContainers)
    {
    }

    std::size_t rowCount() const override { return m_entries.size(); }
    void readRow(std::size_t row, const Take& take) const override
    {
        m_converted.clear();
        fillFromServer<Row>(m_entity, m_keys, *m_entries[row], m_convertContainers, m_converted, take);
    }

private:
    std::shared_ptr<const Value> m_reply;
    std::vector<const Value*> m_entries;
    const NSEntityDescription& m_entity;
    mutable PulledKeys m_keys;
    bool m_convertContainers;
    // The converted values of the row read last.
    mutable std::deque<Value> m_converted;
};

}

template<typename Row>
std::vector<std::shared_ptr<Row>> QVLocalDataHelper::storePulled(const std::string& entityName, const QVServerRowList& entries,
    const std::shared_ptr<const Value>& reply, bool convertContainers, bool keepUnsynced, const std::vector<bool>& rowNeeded)
{
    std::vector<std::shared_ptr<Row>> rows(entries.size());
    auto context = m_dataManager->managedObjectContext();
    const NSEntityDescription* entity = context ? context->persistentStoreCoordinator()->managedObjectModel()->entityNamed(entityName) : nullptr;
    if (!entity)
        return rows;
    // Ids as texts in place; other values as the text stringValue gives, kept here.
    std::deque<std::string> convertedIds;
    std::vector<std::string_view> ids(entries.size());
    std::unordered_map<std::string_view, PulledId<Row>> known;
    known.reserve(entries.size());
    Value wanted = Value::array();
    for (std::size_t index = 0; index < entries.size(); ++index) {
        const Value& id = valueForKey(entries[index], "id");
        ids[index] = id.is_string() ? std::string_view(id.get_ref<const std::string&>()) : std::string_view(convertedIds.emplace_back(stringValue(id)));
        if (!ids[index].empty() && known[ids[index]].occurrences++ == 0)
            wanted.push_back(std::string(ids[index]));
    }
    if (!wanted.empty()) {
        for (auto& row : fetch<Row>("%K in %@", predicateArguments("id", std::move(wanted)))) {
            auto found = known.find(row->stringForKey("id").value_or(""));
            if (found != known.end() && !found->second.row)
                found->second.row = std::move(row);
        }
    }
    std::vector<bool> asValues = insertNewRowsAsValues<Row>(*entity, entries, reply, ids, convertContainers, rowNeeded, known);
    PulledKeys keys(*entity);
    std::deque<Value> converted;
    for (std::size_t index = 0; index < entries.size(); ++index) {
        if (ids[index].empty() || asValues[index])
            continue;
        auto& row = known.find(ids[index])->second.row;
        if (row && keepUnsynced && isUnsynced(*row))
            continue;
        if (!row)
            row = std::dynamic_pointer_cast<Row>(context->insertNewObjectForEntityForName(entityName));
        if (!row)
            continue;
        converted.clear();
        fillFromServer<Row>(*entity, keys, entries[index], convertContainers, converted,
            [&](std::size_t attribute, const Value& value) { row->setValueForAttributeAt(attribute, value); });
        rows[index] = row;
    }
    return rows;
}

template<typename Row>
std::vector<bool> QVLocalDataHelper::insertNewRowsAsValues(const NSEntityDescription& entity, const QVServerRowList& entries,
    const std::shared_ptr<const Value>& reply, const std::vector<std::string_view>& ids, bool convertContainers, const std::vector<bool>& rowNeeded,
    const std::unordered_map<std::string_view, PulledId<Row>>& known)
{
    std::vector<bool> asValues(entries.size(), false);
    // Only the new rows before the first one that needs an object: a save keys the objects
    // inserted after these rows after them, and the keys must follow the entries' order as
    // they would if every row were an object.
    std::vector<const Value*> newRows;
    for (std::size_t index = 0; index < entries.size(); ++index) {
        if (ids[index].empty())
            continue;
        const auto& id = known.at(ids[index]);
        if (id.row)
            continue;
        if (id.occurrences > 1 || (index < rowNeeded.size() && rowNeeded[index]))
            break;
        newRows.push_back(&entries[index].get());
        asValues[index] = true;
    }
    if (newRows.empty())
        return asValues;
    auto source = std::make_shared<PulledRowSource<Row>>(reply, std::move(newRows), entity, convertContainers);
    if (!m_dataManager->managedObjectContext()->insertRows(entity.name(), std::move(source)))
        return std::vector<bool>(entries.size(), false);
    return asValues;
}

void QVLocalDataHelper::storePulledDevices(const QVServerRowList& entries, const std::shared_ptr<const Value>& reply)
{
    storePulled<Device>("Device", entries, reply, true, true, {});
}

void QVLocalDataHelper::storePulledDeviceUsers(const QVServerRowList& entries, const std::shared_ptr<const Value>& reply)
{
    // A device user is never pushed, so the server's row is the one to keep.
    storePulled<DeviceUser>("DeviceUser", entries, reply, false, false, {});
}

std::vector<std::shared_ptr<DeviceSetting>> QVLocalDataHelper::storePulledDeviceSettings(const QVServerRowList& entries, const std::shared_ptr<const Value>& reply,
    const std::vector<bool>& rowNeeded)
{
    return storePulled<DeviceSetting>("DeviceSetting", entries, reply, false, true, rowNeeded);
}

void QVLocalDataHelper::storePulledDeviceStatuses(const QVServerRowList& entries, const std::shared_ptr<const Value>& reply)
{
    storePulled<DeviceStatus>("DeviceStatus", entries, reply, false, true, {});
}

std::vector<std::shared_ptr<DeviceSetting>> QVLocalDataHelper::deviceSettingsWithDeviceIds(const std::vector<std::string>& deviceIds)
{
    if (deviceIds.empty())
        return {};
    Value ids = Value::array();
    for (const auto& id : deviceIds)
        ids.push_back(id);
    return fetch<DeviceSetting>("%K in %@ and %K=%@", predicateArguments("deviceId", std::move(ids), "isDelete", 0), true);
}

Value QVLocalDataHelper::dictionaryByRow(const NSManagedObject& row)
{
    Value dictionary = Value::object();
    for (const auto& attribute : row.entity().attributes()) {
        Value value = row.valueForKey(attribute.name);
        if (!value.is_null())
            dictionary[attribute.name] = std::move(value);
    }
    return dictionary;
}

void QVLocalDataHelper::deleteRows(const std::vector<std::shared_ptr<NSManagedObject>>& rows)
{
    auto context = m_dataManager->managedObjectContext();
    if (!context)
        return;
    for (const auto& row : rows)
        context->deleteObject(row);
}
