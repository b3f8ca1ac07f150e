#include "QVDeviceManager/Interface/DB/CoreData/QVLocalDataHelper.h"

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
            if (number == static_cast<double>(static_cast<long long>(number)))
                return Value(static_cast<long long>(number));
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

// A server row's values, each read in place and handed to `set` with its attribute's index; a
// later value of an index replaces an earlier one. The store's own marks come from the server's
// "deleted" and from the pull itself, never from keys of their names.
template<typename Row, typename Set>
void fillFromServer(const NSEntityDescription& entity, const PulledMarks& marks, const Value& entry, bool convertContainers, Set&& set)
{
    for (auto it = entry.begin(); it != entry.end(); ++it) {
        const Value& value = it.value();
        if (value.is_null())
            continue;
        const std::string& key = it.key();
        std::optional<std::size_t> index;
        if (key == kDeleted) {
            index = marks.isDelete;
        } else {
            index = entity.indexOfAttribute(key);
            if (index && (index == marks.isDelete || index == marks.syncFlag))
                continue;
        }
        if (!index)
            continue;
        Value stored = valueForAttribute(value, entity.attributes()[*index], convertContainers);
        if (!stored.is_null())
            set(*index, std::move(stored));
    }
    if constexpr (std::is_same_v<Row, Device>) {
        auto [mac, broadcastId] = QVServerRows::macAndBroadcastId(entry);
        if (marks.mac)
            set(*marks.mac, Value(std::move(mac)));
        if (marks.broadcastId)
            set(*marks.broadcastId, Value(std::move(broadcastId)));
    }
    if (marks.syncFlag)
        set(*marks.syncFlag, Value(1));
}

}

template<typename Row>
std::vector<std::shared_ptr<Row>> QVLocalDataHelper::storePulled(const std::string& entityName, const QVServerRowList& entries, bool convertContainers,
    bool keepUnsynced, const std::vector<bool>& rowNeeded)
{
    std::vector<std::shared_ptr<Row>> rows(entries.size());
    auto context = m_dataManager->managedObjectContext();
    const NSEntityDescription* entity = context ? context->persistentStoreCoordinator()->managedObjectModel()->entityNamed(entityName) : nullptr;
    auto idIndex = entity ? entity->indexOfAttribute("id") : std::nullopt;
    if (!idIndex)
        return rows;
    // Each entry is read once, into the values its row takes, whether the row becomes an object
    // or is inserted as values.
    PulledMarks marks(*entity);
    std::vector<std::vector<Value>> values(entries.size());
    for (std::size_t index = 0; index < entries.size(); ++index) {
        auto& row = values[index];
        row.resize(entity->attributes().size());
        fillFromServer<Row>(*entity, marks, entries[index], convertContainers, [&](std::size_t attribute, Value value) { row[attribute] = std::move(value); });
    }
    // The ids stay in the values until the rows are stored.
    std::vector<std::string_view> ids(entries.size());
    std::unordered_map<std::string_view, PulledId<Row>> known;
    known.reserve(entries.size());
    Value wanted = Value::array();
    for (std::size_t index = 0; index < entries.size(); ++index) {
        const Value& id = values[index][*idIndex];
        if (id.is_string())
            ids[index] = id.get_ref<const std::string&>();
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
    std::vector<bool> asValues = insertNewRowsAsValues<Row>(entityName, values, ids, rowNeeded, known);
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
        for (std::size_t attribute = 0; attribute < values[index].size(); ++attribute) {
            if (!values[index][attribute].is_null())
                row->setValueForAttributeAt(attribute, values[index][attribute]);
        }
        rows[index] = row;
    }
    return rows;
}

template<typename Row>
std::vector<bool> QVLocalDataHelper::insertNewRowsAsValues(const std::string& entityName, std::vector<std::vector<Value>>& values,
    const std::vector<std::string_view>& ids, const std::vector<bool>& rowNeeded, const std::unordered_map<std::string_view, PulledId<Row>>& known)
{
    std::vector<bool> asValues(values.size(), false);
    if (!m_insertsNewRowsAsValues)
        return asValues;
    // Only the new rows before the first one that needs an object: a save keys the objects
    // inserted after these rows after them, and the keys must follow the entries' order as
    // they would if every row were an object.
    std::vector<std::size_t> newRows;
    for (std::size_t index = 0; index < values.size(); ++index) {
        if (ids[index].empty())
            continue;
        const auto& id = known.at(ids[index]);
        if (id.row)
            continue;
        if (id.occurrences > 1 || (index < rowNeeded.size() && rowNeeded[index]))
            break;
        newRows.push_back(index);
    }
    if (newRows.empty())
        return asValues;
    std::vector<std::vector<Value>> inserted;
    inserted.reserve(newRows.size());
    for (std::size_t index : newRows)
        inserted.push_back(std::move(values[index]));
    auto context = m_dataManager->managedObjectContext();
    if (!context->insertRows(entityName, std::move(inserted))) {
        // Nothing was taken: the rows go back to be made objects.
        for (std::size_t row = 0; row < newRows.size(); ++row)
            values[newRows[row]] = std::move(inserted[row]);
        return asValues;
    }
    for (std::size_t index : newRows)
        asValues[index] = true;
    return asValues;
}

void QVLocalDataHelper::storePulledDevices(const QVServerRowList& entries)
{
    storePulled<Device>("Device", entries, true, true, {});
}

void QVLocalDataHelper::storePulledDeviceUsers(const QVServerRowList& entries)
{
    // A device user is never pushed, so the server's row is the one to keep.
    storePulled<DeviceUser>("DeviceUser", entries, false, false, {});
}

std::vector<std::shared_ptr<DeviceSetting>> QVLocalDataHelper::storePulledDeviceSettings(const QVServerRowList& entries, const std::vector<bool>& rowNeeded)
{
    return storePulled<DeviceSetting>("DeviceSetting", entries, false, true, rowNeeded);
}

void QVLocalDataHelper::storePulledDeviceStatuses(const QVServerRowList& entries)
{
    storePulled<DeviceStatus>("DeviceStatus", entries, false, true, {});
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
