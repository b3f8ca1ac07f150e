#pragma once

#include <httplib.h>

#include <string>
#include <thread>

// A plain HTTP server on an ephemeral loopback port whose routes a test writes, for replies the
// maker server cannot give (raw bodies, redirects to another host).
class LocalHttpServer {
public:
    // One request per connection: a connection the client keeps open would hold up stop().
    LocalHttpServer() { m_server.set_keep_alive_max_count(1); }
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;
    ~LocalHttpServer()
    {
        m_server.stop();
        if (m_thread.joinable())
            m_thread.join();
    }

    httplib::Server& routes() { return m_server; }

    // Listens once the routes are in place; false when no port could be had.
    bool start()
    {
        m_port = m_server.bind_to_any_port("127.0.0.1");
        if (m_port <= 0)
            return false;
        // The socket already listens: connections wait for the loop to accept them.
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        return true;
    }

    // The URL of the path under a host name that reaches this server ("127.0.0.1", "localhost").
    std::string url(const std::string& path, const std::string& host = "127.0.0.1") const
    {
        return "http://" + host + ":" + std::to_string(m_port) + path;
    }

private:
    httplib::Server m_server;
    std::thread m_thread;
    int m_port { 0 };
};
