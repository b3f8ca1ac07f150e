#include "WebView/JSBridge/QVJBSyncMessageSchemeGenerator.h"

QVJBSyncMessageSchemeGenerator& QVJBSyncMessageSchemeGenerator::shareInstance()
{
    static auto* s_generator = new QVJBSyncMessageSchemeGenerator();
    return *s_generator;
}

std::string QVJBSyncMessageSchemeGenerator::generateScheme()
{
    std::lock_guard lock(m_mutex);
    return "qvjbsyncmessage" + std::to_string(m_counter++);
}
