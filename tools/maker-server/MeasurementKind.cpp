/*
 * Looks up measurement uploads in a fixed table and derives from a record the text by which a
 * repeat of it is recognised. The entry found by request name decides whether that text comes from
 * the record's id or from its device and time.
 */
#include "maker-server/MeasurementKind.h"

#include <array>

namespace {

constexpr std::array<MeasurementKind, 9> kKinds { {
    { "QVUploadBraceletStep", "list", "id", "" },
    { "QVUploadBraceletSleep", "sleepOriginRecords", "id", "" },
    { "QVSyncHeartRate", "heartRateList", "", "measurementDate" },
    { "QVUploadRunRecord", "list", "id", "" },
    { "QVSyncSportHeartRate", "sportHeartRateAnalysisList", "", "beginMeasurementDate" },
    { "QVSyncRunCalories", "caloriesList", "id", "" },
    { "QVUploadAerobics", "list", "sportId", "" },
    { "QVUploadBtDeviceWeight", "recordList", "id", "" },
    { "QVUploadBpData", "", "", "measurementDate" },
} };

// A key part that names something: a non-empty text or a non-zero number.
std::optional<nlohmann::json> namingValue(const nlohmann::json& record, std::string_view key)
{
    auto it = record.find(std::string(key));
    if (it == record.end())
        return std::nullopt;
    // Zero and the empty text count as absent; otherwise unrelated records with an unset id would
    // share one key.
    if ((it->is_string() && !it->get_ref<const std::string&>().empty()) || (it->is_number() && *it != 0))
        return *it;
    return std::nullopt;
}

} // namespace

const MeasurementKind* MeasurementKind::named(std::string_view requestName)
{
    for (auto& kind : kKinds) {
        if (kind.requestName == requestName)
            return &kind;
    }
    return nullptr;
}

std::optional<std::string> MeasurementKind::naturalKey(const nlohmann::json& record) const
{
    if (!record.is_object())
        return std::nullopt;
    // An upload that has an id key never falls back to the time. The numeric id 5 and the text "5"
    // both give the key 5.
    if (!idKey.empty()) {
        auto id = namingValue(record, idKey);
        if (!id)
            return std::nullopt;
        return id->is_string() ? id->get<std::string>() : id->dump();
    }
    auto time = namingValue(record, timeKey);
    if (!time)
        return std::nullopt;
    // A record taken in by hand has no device; the user and time still name it.
    auto device = record.find("deviceId");
    auto deviceId = device != record.end() && device->is_string() ? *device : nlohmann::json("");
    // Dumping an array keeps the two parts apart, as in ["AA",1700], or ["",1700] without a
    // device.
    return nlohmann::json::array({ deviceId, *time }).dump();
}
