/*
 * Gives typed access to one stored alarm row, whose values live in the managed object under string
 * keys rather than in C++ members. A setter changes the object in its context, and the file
 * follows when that context is saved. Each key has to match an attribute name of the entity in the
 * model.
 */
#pragma once

#include "coredata/NSFetchRequest.h"
#include "coredata/NSManagedObject.h"

#include <optional>
#include <string>

// A row of the per-user store's AlarmData entity.
class AlarmData : public NSManagedObject {
public:
    static NSFetchRequest fetchRequest() { return NSFetchRequest::fetchRequestWithEntityName("AlarmData"); }

    std::optional<std::string> errorCause() const { return stringForKey("errorCause"); }
    // nullopt is passed on as a default-constructed Value, so it stays distinct from an empty
    // string, which is passed as a string.
    void setErrorCause(std::optional<std::string> value) { setValueForKey("errorCause", value ? Value(*value) : Value()); }
    std::optional<std::string> errorCount() const { return stringForKey("errorCount"); }
    void setErrorCount(std::optional<std::string> value) { setValueForKey("errorCount", value ? Value(*value) : Value()); }
    // A missing number reads as 0, so callers cannot tell an unset attribute from a stored 0.
    long long errorSources() const { return integerForKey("errorSources").value_or(0); }
    void setErrorSources(long long value) { setValueForKey("errorSources", value); }
    std::optional<std::string> errorType() const { return stringForKey("errorType"); }
    void setErrorType(std::optional<std::string> value) { setValueForKey("errorType", value ? Value(*value) : Value()); }
    std::optional<std::string> id() const { return stringForKey("id"); }
    void setId(std::optional<std::string> value) { setValueForKey("id", value ? Value(*value) : Value()); }
    std::optional<std::string> remark() const { return stringForKey("remark"); }
    void setRemark(std::optional<std::string> value) { setValueForKey("remark", value ? Value(*value) : Value()); }
    long long startTime() const { return integerForKey("startTime").value_or(0); }
    void setStartTime(long long value) { setValueForKey("startTime", value); }
    long long userId() const { return integerForKey("userId").value_or(0); }
    void setUserId(long long value) { setValueForKey("userId", value); }
};
