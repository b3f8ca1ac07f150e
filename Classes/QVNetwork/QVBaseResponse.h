#pragma once

#include "QVNetwork/BaseNetworkError.h"
#include "foundation/NSError.h"
#include "foundation/Value.h"
#include "runtime/NSObject.h"

#include <cstdint>
#include <memory>
#include <string>

class QVBaseRequest;

// The outcomes the client gives a reply.
enum QVResponseRet : std::int32_t {
    QVResponseRetSuccess = 200,
    QVResponseRetFailure = -1,
    QVResponseRetParseException = 5,
    QVResponseRetInvalidData = 10,
    QVResponseRetIgnored = -328, // a failure for which no error record is made
};

// A parsed reply. The request map names the class to make for each request; subclasses read
// what they need from data in parse(), which may throw: the client turns that into ret 5.
class QVBaseResponse : public NSObject {
public:
    QVBaseResponse() = default;
    ~QVBaseResponse() override;

    std::int32_t ret() const { return m_ret; }
    void setRet(std::int32_t ret) { m_ret = ret; }
    const std::string& msg() const { return m_msg; }
    void setMsg(std::string msg) { m_msg = std::move(msg); }
    std::int32_t errcode() const { return m_errcode; }
    void setErrcode(std::int32_t code) { m_errcode = code; }
    std::int32_t statusCode() const { return m_statusCode; }
    void setStatusCode(std::int32_t code) { m_statusCode = code; }
    const std::shared_ptr<BaseNetworkError>& error() const { return m_error; }
    void setError(std::shared_ptr<BaseNetworkError> error) { m_error = std::move(error); }
    const std::shared_ptr<NSError>& nsError() const { return m_nsError; }
    void setNsError(std::shared_ptr<NSError> error) { m_nsError = std::move(error); }
    // The whole parsed reply (null when it was not JSON); for a download, the saved file's
    // path as bytes (a binary value).
    const Value& data() const { return m_data; }
    void setData(Value data) { m_data = std::move(data); }
    const std::shared_ptr<QVBaseRequest>& request() const { return m_request; }
    void setRequest(std::shared_ptr<QVBaseRequest> request) { m_request = std::move(request); }

    virtual void parse() { }
    virtual bool checkParsingVadility() const { return true; }

private:
    std::int32_t m_ret { QVResponseRetFailure };
    std::string m_msg;
    std::int32_t m_errcode { 0 };
    std::int32_t m_statusCode { 0 };
    std::shared_ptr<BaseNetworkError> m_error;
    std::shared_ptr<NSError> m_nsError;
    Value m_data;
    std::shared_ptr<QVBaseRequest> m_request;
};
