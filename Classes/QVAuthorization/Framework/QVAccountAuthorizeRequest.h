#pragma once

#include "QVNetwork/QVBaseRequest.h"

#include <cstdint>
#include <optional>
#include <string>

// The tenant and subscription authorization. Its query starts with a fixed request id; the
// signing appends the generated one after it.
class QVAccountAuthorizeRequest : public QVBaseRequest {
public:
    QVAccountAuthorizeRequest(std::int32_t tenantId, std::int32_t subscriptionId, const std::optional<std::string>& associatedId);

    std::int32_t tenantId() const { return m_tenantId; }
    std::int32_t subscriptionId() const { return m_subscriptionId; }
    const std::optional<std::string>& associatedId() const { return m_associatedId; }
    const std::optional<std::string>& businessToken() const { return m_businessToken; }
    void setBusinessToken(std::optional<std::string> token);
    const std::optional<std::string>& password() const { return m_password; }
    void setPassword(std::optional<std::string> password);

private:
    std::int32_t m_tenantId;
    std::int32_t m_subscriptionId;
    std::optional<std::string> m_associatedId;
    std::optional<std::string> m_businessToken;
    std::optional<std::string> m_password;
};
