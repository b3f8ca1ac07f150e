/*
 * Keeps the current account behind one mutex and hands out copies, so callers on different threads
 * never share a reference into it. The user id and token are also written to the user defaults,
 * while the need-info hint and associated id live in memory only. Each setter locks for itself, so
 * a login or a clear is a series of separate updates.
 */
#include "QVAuthorization/Public/QVAuthAccountService.h"

#include "foundation/NSUserDefaults.h"

QVAuthAccountService& QVAuthAccountService::sharedInstance()
{
    static auto* service = new QVAuthAccountService();
    return *service;
}

unsigned long QVAuthAccountService::userId() const
{
    std::lock_guard lock(m_mutex);
    return m_userId;
}

void QVAuthAccountService::setUserId(unsigned long userId)
{
    {
        // The inner block ends the lock before the defaults are written, so the mutex is held only
        // for the assignment.
        std::lock_guard lock(m_mutex);
        m_userId = userId;
    }
    NSUserDefaults::standardUserDefaults().setObject(Value(userId), "vk_userId");
}

std::string QVAuthAccountService::accessToken() const
{
    std::lock_guard lock(m_mutex);
    return m_accessToken;
}

void QVAuthAccountService::setAccessToken(std::string accessToken)
{
    {
        std::lock_guard lock(m_mutex);
        m_accessToken = accessToken;
    }
    NSUserDefaults::standardUserDefaults().setObject(Value(accessToken), "vk_token");
}

bool QVAuthAccountService::needInfo() const
{
    std::lock_guard lock(m_mutex);
    return m_needInfo;
}

void QVAuthAccountService::setNeedInfo(bool needInfo)
{
    std::lock_guard lock(m_mutex);
    m_needInfo = needInfo;
}

std::string QVAuthAccountService::associatedId() const
{
    std::lock_guard lock(m_mutex);
    return m_associatedId;
}

void QVAuthAccountService::setAssociatedId(std::string associatedId)
{
    std::lock_guard lock(m_mutex);
    m_associatedId = std::move(associatedId);
}

void QVAuthAccountService::clear()
{
    // Uses the setters so that the defaults are overwritten as well. The caller must not hold
    // m_mutex: each setter locks it, and a std::mutex cannot be locked twice by one thread.
    setUserId(0);
    setAccessToken("");
    setNeedInfo(false);
    setAssociatedId("");
}
