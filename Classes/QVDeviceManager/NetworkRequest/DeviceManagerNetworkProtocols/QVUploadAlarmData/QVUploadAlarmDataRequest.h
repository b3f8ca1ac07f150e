/*
 * Builds a POST for one record from seven optional properties kept in the base class's body
 * dictionary. Two of them, the start time and the error source, are stored as JSON numbers; the
 * other five are stored as text. Getter and setter of a property use the same key and the same
 * kind of value.
 */
#pragma once

#include "QVDeviceManager/NetworkRequest/QVDMBaseRequest.h"

#include <memory>
#include <optional>
#include <string>

// Reports an alarm or error record.
class QVUploadAlarmDataRequest : public QVDMBaseRequest {
public:
    static std::shared_ptr<QVUploadAlarmDataRequest> make() { return std::make_shared<QVUploadAlarmDataRequest>(); }
    QVUploadAlarmDataRequest() : QVDMBaseRequest("POST", "QVUploadAlarmData") { }

    std::optional<std::string> userId() const { return bodyText("userId"); }
    void setUserId(const std::optional<std::string>& userId) { setBodyText("userId", userId); }
    std::optional<long long> startTime() const { return bodyNumber("startTime"); }
    // Zero is a real value and is sent; only nullopt removes the key.
    void setStartTime(std::optional<long long> startTime) { setBodyNumber("startTime", startTime); }
    std::optional<long long> errorSources() const { return bodyNumber("errorSources"); }
    void setErrorSources(std::optional<long long> errorSources) { setBodyNumber("errorSources", errorSources); }
    std::optional<std::string> errorType() const { return bodyText("errorType"); }
    void setErrorType(const std::optional<std::string>& errorType) { setBodyText("errorType", errorType); }
    std::optional<std::string> errorCount() const { return bodyText("errorCount"); }
    // The count is text, unlike the error source: a count of three is set as "3" and not as the
    // number 3.
    void setErrorCount(const std::optional<std::string>& errorCount) { setBodyText("errorCount", errorCount); }
    std::optional<std::string> errorCause() const { return bodyText("errorCause"); }
    void setErrorCause(const std::optional<std::string>& errorCause) { setBodyText("errorCause", errorCause); }
    std::optional<std::string> remark() const { return bodyText("remark"); }
    void setRemark(const std::optional<std::string>& remark) { setBodyText("remark", remark); }
};
