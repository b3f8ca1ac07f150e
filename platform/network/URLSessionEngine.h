#pragma once

#include "network/URLTransfer.h"

#include <array>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

typedef void CURLM;
typedef void CURLSH;

// The one libcurl multi handle of the process, on a thread of its own: every session's
// transfers run here, sharing connections and TLS sessions, so a new connection to a server
// already met resumes its session instead of a full handshake. Created on first use, never
// destroyed; at the end of the process its transfers end as cancelled and its thread is joined.
class URLSessionEngine {
public:
    static URLSessionEngine& shared();

    void start(std::shared_ptr<URLTransfer> transfer);
    // The transfer ends as cancelled, unless it has already ended.
    void cancel(std::shared_ptr<URLTransfer> transfer);

private:
    static constexpr std::size_t kShareLockCount = 8; // libcurl's kinds of shared data

    URLSessionEngine();
    void run();
    void stop();
    void cancelEverything();
    void finish(URLTransfer* transfer, URLTransfer::Outcome outcome, int curlCode);

    CURLM* m_multi { nullptr };
    CURLSH* m_share { nullptr };
    std::array<std::mutex, kShareLockCount> m_shareLocks;
    std::mutex m_mutex;
    std::vector<std::shared_ptr<URLTransfer>> m_incoming;
    std::vector<std::shared_ptr<URLTransfer>> m_cancelling;
    bool m_stopping { false };
    std::unordered_map<URLTransfer*, std::shared_ptr<URLTransfer>> m_active; // engine thread only
    std::thread m_thread;
};
