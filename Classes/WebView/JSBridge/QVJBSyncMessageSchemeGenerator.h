#pragma once

#include <mutex>
#include <string>

// Hands every message engine of the process a synchronous-call scheme of its own:
// "qvjbsyncmessage1", "qvjbsyncmessage2", ... Numbers are never reused.
class QVJBSyncMessageSchemeGenerator {
public:
    static QVJBSyncMessageSchemeGenerator& shareInstance();

    std::string generateScheme();

private:
    QVJBSyncMessageSchemeGenerator() = default;

    std::mutex m_mutex;
    unsigned long m_counter { 1 };
};
