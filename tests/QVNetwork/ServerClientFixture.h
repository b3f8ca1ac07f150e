#pragma once

#include "QVNetwork/QVLoadProtocolPlist.h"
#include "QVNetwork/RequestMap.h"
#include "dispatch/RunLoop.h"
#include "maker-server/MakerServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// A maker server on ephemeral ports that the system's hosts point at, with the authorization,
// device and SDK request lists in the request map.
class ServerClientFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(server.start(&error)) << error;
        server.exportEnvironment();
        auto& map = RequestMap::shareInstance();
        map.addProtocolWithFilePath(QVLoadProtocolPlist::pathForList("QVAuthorization", "Protocols/QVAuthorizationProtocols", true));
        QVLoadProtocolPlist::loadDeviceNetworkPlist();
        ASSERT_TRUE(map.getRequestV2UrlByName("QVApplyDeviceId"));
    }

    // The requests of that name the server saw.
    std::vector<nlohmann::json> recorded(const std::string& name) { return server.recorder().entries(name); }

    // Pumps the main run loop until the predicate holds; false after the time.
    static bool waitFor(const std::function<bool()>& predicate, double seconds = 15)
    {
        return RunLoop::main().runUntil(predicate, seconds);
    }

    static Fault fault(Fault::Kind kind, int code = 0, std::string msg = {})
    {
        Fault made;
        made.kind = kind;
        made.code = code;
        made.msg = std::move(msg);
        return made;
    }

    MakerServer server;
};

// A value that a block on any thread hands over.
template<typename T>
class Awaited {
public:
    void set(T value)
    {
        std::lock_guard lock(m_mutex);
        m_values.push_back(std::move(value));
        m_ready.notify_all();
    }
    // The first value, or nothing when none came within the time.
    std::optional<T> wait(double seconds = 15)
    {
        std::unique_lock lock(m_mutex);
        m_ready.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return !m_values.empty(); });
        return m_values.empty() ? std::nullopt : std::optional<T>(m_values.front());
    }
    std::size_t count()
    {
        std::lock_guard lock(m_mutex);
        return m_values.size();
    }
    std::vector<T> values()
    {
        std::lock_guard lock(m_mutex);
        return m_values;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::vector<T> m_values;
};
