/*
 * Copies the handler under the lock and calls the copy after releasing it, so a handler may itself
 * log or set another.
 */
#include "JXBluetooth/JXLogger.h"

JXLogger& JXLogger::shareInstance()
{
    static auto* logger = new JXLogger;
    return *logger;
}

void JXLogger::setLoggerHandler(Handler handler)
{
    std::lock_guard lock(m_mutex);
    m_handler = std::move(handler);
}

void JXLogger::log(const std::string& line) const
{
    Handler handler;
    {
        std::lock_guard lock(m_mutex);
        handler = m_handler;
    }
    if (handler)
        handler(line);
}
