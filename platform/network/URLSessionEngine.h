#pragma once

#include "network/URLTransfer.h"

#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

typedef void CURLM;

// The one libcurl multi handle of the process, on a thread of its own: every session's
// transfers run here, sharing connections. Created on first use, never destroyed; at the end
// of the process its transfers end as cancelled and its thread is joined.
class URLSessionEngine {
public:
    static URLSessionEngine& shared();

    void start(std::shared_ptr<URLTransfer> transfer);
    // The transfer ends as cancelled, unless it has already ended.
    void cancel(std::shared_ptr<URLTransfer> transfer);

private:
    URLSessionEngine();
    void run();
    void stop();
    void cancelEverything();
    void finish(URLTransfer* transfer, URLTransfer::Outcome outcome, int curlCode);

    CURLM* m_multi { nullptr };
    std::mutex m_mutex;
    std::vector<std::shared_ptr<URLTransfer>> m_incoming;
    std::vector<std::shared_ptr<URLTransfer>> m_cancelling;
    bool m_stopping { false };
    std::unordered_map<URLTransfer*, std::shared_ptr<URLTransfer>> m_active; // engine thread only
    std::thread m_thread;
};
