/*
 * Holds one process-wide set of settings behind a single mutex, which each accessor locks just
 * long enough to copy or replace a value. The lock covers the pointers, not the objects they lead
 * to, so a caller that edits a returned profile or account needs its own synchronisation.
 */
#include "QVBluetoothUIUIConfig.h"

QVBluetoothUIUIConfig& QVBluetoothUIUIConfig::defaultConfig()
{
    // Allocated once and never deleted, so it stays usable while other static objects are
    // destroyed at exit.
    static auto* config = new QVBluetoothUIUIConfig();
    return *config;
}

QVBluetoothUIUIConfig::QVBluetoothUIUIConfig()
    : m_userInfo(std::make_shared<QVBluetoothUIUserInfo>())
    , m_accountInfo(std::make_shared<QVBluetoothUIAccountInfo>())
{
}

std::optional<std::string> QVBluetoothUIUIConfig::languageCode() const
{
    std::lock_guard lock(m_mutex);
    return m_languageCode;
}

void QVBluetoothUIUIConfig::setLanguageCode(std::optional<std::string> languageCode)
{
    std::lock_guard lock(m_mutex);
    m_languageCode = std::move(languageCode);
}

std::shared_ptr<QVBluetoothUIUserInfo> QVBluetoothUIUIConfig::userInfo() const
{
    std::lock_guard lock(m_mutex);
    return m_userInfo;
}

void QVBluetoothUIUIConfig::setUserInfo(std::shared_ptr<QVBluetoothUIUserInfo> userInfo)
{
    std::lock_guard lock(m_mutex);
    m_userInfo = std::move(userInfo);
}

std::shared_ptr<QVBluetoothUIAccountInfo> QVBluetoothUIUIConfig::accountInfo() const
{
    std::lock_guard lock(m_mutex);
    return m_accountInfo;
}

void QVBluetoothUIUIConfig::setAccountInfo(std::shared_ptr<QVBluetoothUIAccountInfo> accountInfo)
{
    std::lock_guard lock(m_mutex);
    m_accountInfo = std::move(accountInfo);
}
