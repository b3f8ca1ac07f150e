#pragma once

#include <mutex>
#include <set>
#include <string>

// Hands every message engine of the process a synchronous-call scheme of its own:
// "qvjbsyncmessage" and 32 random hexadecimal digits, so that no page can guess another
// engine's scheme. Schemes are never given twice.
class QVJBSyncMessageSchemeGenerator {
public:
    static constexpr const char* kSchemePrefix = "qvjbsyncmessage";

    static QVJBSyncMessageSchemeGenerator& shareInstance();

    std::string generateScheme();

private:
    QVJBSyncMessageSchemeGenerator() = default;

    std::mutex m_mutex;
    std::set<std::string> m_given;
};
