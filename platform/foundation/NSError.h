#pragma once

#include "foundation/Value.h"
#include "runtime/NSObject.h"

#include <memory>
#include <string>

inline constexpr const char* NSLocalizedDescriptionKey = "NSLocalizedDescription";
inline constexpr const char* NSFilePathErrorKey = "NSFilePath";
inline constexpr const char* NSCocoaErrorDomain = "NSCocoaErrorDomain";

// An error: a domain, a code within it and details. Passed around as std::shared_ptr, where
// null means "no error".
class NSError : public NSObject {
public:
    static std::shared_ptr<NSError> errorWithDomain(std::string domain, long code, Value userInfo = Value::object());

    const std::string& domain() const { return m_domain; }
    long code() const { return m_code; }
    const Value& userInfo() const { return m_userInfo; }
    // The userInfo's NSLocalizedDescriptionKey text, else a generic sentence with domain and code.
    std::string localizedDescription() const;
    std::string description() const override;

    NSError(std::string domain, long code, Value userInfo);

private:
    std::string m_domain;
    long m_code;
    Value m_userInfo;
};
