/*
 * Runs HTTP transfers on one thread around a libcurl multi handle. start() and cancel() only put a
 * transfer on a list under m_mutex and wake the poll; run() takes both lists, keeps what is under
 * way in m_active, lets libcurl advance it and reports the ends through complete(). m_active needs
 * no lock because only the engine thread touches it. stop() sets a flag that makes run() leave its
 * loop and cancel whatever is left before the thread is joined.
 */
#include "network/URLSessionEngine.h"

#include "dispatch/ProcessExit.h"
#include "network/OperationThreadPool.h"

#include <curl/curl.h>

#include <chrono>

namespace {

// A transfer's handle is released on whichever thread lets the transfer go, so the shared
// data is locked, one lock per kind as libcurl asks.
void lockShare(CURL*, curl_lock_data data, curl_lock_access, void* locks)
{
    // The kind of data is the index of its lock; the static_assert in the constructor keeps it
    // within the array.
    static_cast<std::mutex*>(locks)[data].lock();
}

void unlockShare(CURL*, curl_lock_data data, void* locks)
{
    static_cast<std::mutex*>(locks)[data].unlock();
}

} // namespace

URLSessionEngine& URLSessionEngine::shared()
{
    static auto* engine = new URLSessionEngine();
    return *engine;
}

URLSessionEngine::URLSessionEngine()
{
    curl_global_init(CURL_GLOBAL_DEFAULT);
    m_multi = curl_multi_init();
    curl_multi_setopt(m_multi, CURLMOPT_MAXCONNECTS, 64L);
    // Six connections to a host at most, as the platform's sessions keep by default: requests
    // beyond them wait for a free connection rather than open one each.
    curl_multi_setopt(m_multi, CURLMOPT_MAX_HOST_CONNECTIONS, 6L);
    // CURL_LOCK_DATA_LAST is one past the highest kind, so equality still fits.
    static_assert(CURL_LOCK_DATA_LAST <= kShareLockCount);
    m_share = curl_share_init();
    curl_share_setopt(m_share, CURLSHOPT_LOCKFUNC, &lockShare);
    curl_share_setopt(m_share, CURLSHOPT_UNLOCKFUNC, &unlockShare);
    curl_share_setopt(m_share, CURLSHOPT_USERDATA, m_shareLocks.data());
    curl_share_setopt(m_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    // Transfers cancelled at the end report through operation queues, whose threads must
    // outlast this engine: the later step runs first.
    OperationThreadPool::shared();
    // Started after the handles are set up, since run() uses both at once.
    m_thread = std::thread([this] { run(); });
    ProcessExit::addStoppingStep([this] { stop(); });
}

void URLSessionEngine::stop()
{
    {
        // Under the lock, a concurrent start() either queued its transfer before the flag, where
        // cancelEverything() finds it, or sees the flag and ends the transfer itself.
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    curl_multi_wakeup(m_multi);
    m_thread.join();
}

// Every transfer still waiting or running ends as cancelled, so that its completion is told.
void URLSessionEngine::cancelEverything()
{
    std::vector<std::shared_ptr<URLTransfer>> waiting;
    {
        // The lock covers only the lists: a completion callback that called start() or cancel()
        // would otherwise deadlock on m_mutex.
        std::lock_guard lock(m_mutex);
        waiting.swap(m_incoming);
        waiting.insert(waiting.end(), m_cancelling.begin(), m_cancelling.end());
        m_cancelling.clear();
    }
    for (auto& transfer : waiting) {
        // A transfer on both lists is completed twice, and the second call does nothing. Active
        // ones are left to finish(), which first detaches their handle.
        if (!m_active.count(transfer.get()))
            transfer->complete(URLTransfer::Outcome::Cancelled, CURLE_ABORTED_BY_CALLBACK);
    }
    // finish() erases the entry, so the loop takes the first one afresh until none is left.
    while (!m_active.empty())
        finish(m_active.begin()->first, URLTransfer::Outcome::Cancelled, CURLE_ABORTED_BY_CALLBACK);
}

void URLSessionEngine::start(std::shared_ptr<URLTransfer> transfer)
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_stopping) {
            m_incoming.push_back(std::move(transfer));
            transfer = nullptr;
        }
    }
    // Too late: the process is ending.
    if (transfer)
        transfer->complete(URLTransfer::Outcome::Cancelled, CURLE_ABORTED_BY_CALLBACK);
    else
        curl_multi_wakeup(m_multi);
}

void URLSessionEngine::cancel(std::shared_ptr<URLTransfer> transfer)
{
    {
        std::lock_guard lock(m_mutex);
        m_cancelling.push_back(std::move(transfer));
    }
    curl_multi_wakeup(m_multi);
}

void URLSessionEngine::finish(URLTransfer* transfer, URLTransfer::Outcome outcome, int curlCode)
{
    auto it = m_active.find(transfer);
    if (it == m_active.end())
        return;
    // Keeps the transfer alive past the erase, which may drop the last other reference. Its handle
    // must leave the multi handle before the destructor cleans it up.
    auto owned = it->second;
    m_active.erase(it);
    curl_multi_remove_handle(m_multi, owned->handle());
    owned->complete(outcome, curlCode);
}

void URLSessionEngine::run()
{
    // Short polls while transfers run, so their time limits are noticed in time.
    constexpr int kBusyPollMilliseconds = 50;
    constexpr int kIdlePollMilliseconds = 1000;
    for (;;) {
        std::vector<std::shared_ptr<URLTransfer>> incoming;
        std::vector<std::shared_ptr<URLTransfer>> cancelling;
        {
            std::lock_guard lock(m_mutex);
            if (m_stopping)
                break;
            incoming.swap(m_incoming);
            cancelling.swap(m_cancelling);
        }
        for (auto& transfer : incoming) {
            if (auto failure = transfer->prepare()) {
                transfer->complete(URLTransfer::Outcome::Failed, *failure);
                continue;
            }
            curl_easy_setopt(transfer->handle(), CURLOPT_SHARE, m_share);
            if (curl_multi_add_handle(m_multi, transfer->handle()) != CURLM_OK) {
                transfer->complete(URLTransfer::Outcome::Failed, CURLE_FAILED_INIT);
                continue;
            }
            m_active.emplace(transfer.get(), transfer);
        }
        // Handled after the incoming list, so a transfer started and cancelled between two passes
        // is already in m_active and gets detached properly.
        for (auto& transfer : cancelling) {
            if (m_active.count(transfer.get()))
                finish(transfer.get(), URLTransfer::Outcome::Cancelled, CURLE_ABORTED_BY_CALLBACK);
            else
                transfer->complete(URLTransfer::Outcome::Cancelled, CURLE_ABORTED_BY_CALLBACK);
        }

        int running = 0;
        curl_multi_perform(m_multi, &running);
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(m_multi, &queued)) {
            if (message->msg != CURLMSG_DONE)
                continue;
            URLTransfer* transfer = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
            // Copied now, because removing the handle from the multi handle invalidates the
            // message.
            auto code = message->data.result;
            if (transfer->takeRestartOnNewConnection()) {
                // Removing and adding the handle again makes libcurl start it over. The transfer
                // stays in m_active throughout; if adding fails, it ends below as failed.
                curl_multi_remove_handle(m_multi, transfer->handle());
                if (curl_multi_add_handle(m_multi, transfer->handle()) == CURLM_OK)
                    continue;
                code = CURLE_FAILED_INIT;
            }
            finish(transfer, code == CURLE_OK ? URLTransfer::Outcome::Finished
                    : code == CURLE_OPERATION_TIMEDOUT ? URLTransfer::Outcome::TimedOut
                                                       : URLTransfer::Outcome::Failed,
                code);
        }

        auto now = std::chrono::steady_clock::now();
        // Collected first, since finish() erases from m_active and would invalidate the iteration.
        std::vector<URLTransfer*> overdue;
        for (auto& [transfer, owned] : m_active) {
            if (transfer->hasRunTooLong(now))
                overdue.push_back(transfer);
        }
        for (auto* transfer : overdue)
            finish(transfer, URLTransfer::Outcome::TimedOut, CURLE_OPERATION_TIMEDOUT);

        curl_multi_poll(m_multi, nullptr, 0, m_active.empty() ? kIdlePollMilliseconds : kBusyPollMilliseconds, nullptr);
    }
    cancelEverything();
}
