#pragma once

#include <mutex>
#include <string>

// The logged-in account for the process, with its user id and access token also kept in the
// user defaults ("vk_userId", "vk_token"), where every request picks the token up.
class QVAuthAccountService {
public:
    static QVAuthAccountService& sharedInstance();

    unsigned long userId() const;
    void setUserId(unsigned long userId);
    std::string accessToken() const;
    void setAccessToken(std::string accessToken);
    bool needInfo() const;
    void setNeedInfo(bool needInfo);
    std::string associatedId() const;
    void setAssociatedId(std::string associatedId);
    // User id 0, empty texts, no need-info hint.
    void clear();

private:
    QVAuthAccountService() = default;

    mutable std::mutex m_mutex;
    unsigned long m_userId { 0 };
    std::string m_accessToken;
    bool m_needInfo { false };
    std::string m_associatedId;
};
