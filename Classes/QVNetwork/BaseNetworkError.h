#pragma once

#include "QVNetwork/ErrorObject.h"

#include <cstdint>
#include <memory>
#include <string>

// What kind of failure a request met.
enum class QVServerErrorType : std::int32_t {
    Transport = 2,        // the request did not get through
    TimedOut = 3,
    ServerUnreachable = 4, // 403, 404, 502
    ServerFailure = 6,    // the server answered with a failure code
    NoResponseClass = 8,  // nothing to parse the reply with, or no URL for the name
};

// A failed request: HTTP code, the server's return value and error code, type and message.
class BaseNetworkError : public ErrorObject {
public:
    static std::shared_ptr<BaseNetworkError> errorWithHttpStatusCode(std::int32_t httpStatusCode, std::int32_t serverReturnValue,
        std::int32_t serverErrorCode, QVServerErrorType serverErrorType, std::string serverErrorMsg);

    std::int32_t httpStatusCode() const { return m_httpStatusCode; }
    std::int32_t serverReturnValue() const { return m_serverReturnValue; }
    std::int32_t serverErrorCode() const { return m_serverErrorCode; }
    QVServerErrorType serverErrorType() const { return m_serverErrorType; }
    void setServerErrorType(QVServerErrorType type) { m_serverErrorType = type; }
    const std::string& serverErrorMsg() const { return m_serverErrorMsg; }

private:
    std::int32_t m_httpStatusCode { 0 };
    std::int32_t m_serverReturnValue { 0 };
    std::int32_t m_serverErrorCode { 0 };
    QVServerErrorType m_serverErrorType { QVServerErrorType::Transport };
    std::string m_serverErrorMsg;
};
