#pragma once

#include "foundation/NSError.h"
#include "runtime/NSObject.h"

#include <cstdint>
#include <memory>
#include <string>

// Code, description and platform error of a failure.
class ErrorObject : public NSObject {
public:
    std::int32_t errCode() const { return m_errCode; }
    void setErrCode(std::int32_t code) { m_errCode = code; }
    const std::string& errDiscription() const { return m_errDiscription; }
    void setErrDiscription(std::string text) { m_errDiscription = std::move(text); }
    const std::shared_ptr<NSError>& nativeError() const { return m_nativeError; }
    void setNativeError(std::shared_ptr<NSError> error) { m_nativeError = std::move(error); }

    // Writes the description and a newline to the log.
    void printError() const;
    // The current call stack, one symbol per line, each followed by a newline.
    static std::string getCallStackInfo();

private:
    std::int32_t m_errCode { -1 };
    std::string m_errDiscription;
    std::shared_ptr<NSError> m_nativeError;
};
