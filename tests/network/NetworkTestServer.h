#pragma once

#include "foundation/NSURL.h"
#include "maker-server/MakerServer.h"
#include "network/NSURLSession.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

// A maker server on ephemeral ports for one test, and a session that trusts its CA.
class NetworkTestServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(server.start(&error)) << error;
    }

    NSURL url(const std::string& path) const { return *NSURL::URLWithString(server.httpsUrl() + path); }
    NSURL plainUrl(const std::string& path) const { return *NSURL::URLWithString(server.httpUrl() + path); }

    NSURLSessionConfiguration trustingConfiguration() const
    {
        auto configuration = NSURLSessionConfiguration::defaultSessionConfiguration();
        configuration.trustedCAFile = server.caFile();
        return configuration;
    }

    MakerServer server;
};

// Waits on any thread for a value that a completion handler sets.
template<typename T>
class Awaited {
public:
    void set(T value)
    {
        std::lock_guard lock(m_mutex);
        m_value = std::move(value);
        m_ready.notify_all();
    }
    // Nothing when it does not come within the time.
    std::optional<T> wait(double seconds = 10)
    {
        std::unique_lock lock(m_mutex);
        m_ready.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return m_value.has_value(); });
        return m_value;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::optional<T> m_value;
};
