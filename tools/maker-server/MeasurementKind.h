#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

// One measurement upload: where its body holds the records and what names a record, so that a
// record sent again (after a client's crash or time-out) is known as the one already stored.
struct MeasurementKind {
    std::string_view requestName;
    // The body key of the list of records; empty when the body is the one record.
    std::string_view listKey;
    // The record's own id; empty for records that carry none.
    std::string_view idKey;
    // For records without an id: the measurement time that, with the user and the device,
    // names the record.
    std::string_view timeKey;

    // Nothing when the request is not a measurement upload.
    static const MeasurementKind* named(std::string_view requestName);

    // The record's key within its user and upload; nothing when the record lacks its id or
    // time, so it cannot be told apart from another and is kept as it came.
    std::optional<std::string> naturalKey(const nlohmann::json& record) const;
};
