/*
 * Keeps the account values of an authorization reply, which parse() fills in and the getters only
 * read. Before parse() the getters return the defaults, and a userId() of 0 does not tell a
 * missing id from a zero one.
 */
#pragma once

#include "QVNetwork/QVJSonResponse.h"

#include <optional>
#include <string>

// The login reply's account: fields the payload lacks stay 0, false or absent.
class QVAccountAuthorizeResponse : public QVJSonResponse {
public:
    const std::optional<std::string>& accessToken() const { return m_accessToken; }
    const std::optional<std::string>& businessToken() const { return m_businessToken; }
    long userId() const { return m_userId; }
    bool needInfo() const { return m_needInfo; }
    const std::optional<std::string>& associatedId() const { return m_associatedId; }

    void parse() override;

private:
    std::optional<std::string> m_accessToken;
    std::optional<std::string> m_businessToken;
    long m_userId { 0 };
    bool m_needInfo { false };
    std::optional<std::string> m_associatedId;
};
