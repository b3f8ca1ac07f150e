#pragma once

#include <httplib.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

// A server on an ephemeral loopback port whose routes a test writes, for replies the maker
// server cannot give (raw bodies, redirects to another host or scheme, pictures, pages). Plain
// HTTP, or HTTPS with the certificate and key given.
class LocalHttpServer {
public:
    LocalHttpServer()
        : m_server(std::make_unique<httplib::Server>())
    {
        configure();
    }
    LocalHttpServer(X509* certificate, EVP_PKEY* key)
        : m_server(std::make_unique<httplib::SSLServer>(certificate, key))
        , m_scheme("https")
    {
        configure();
    }
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;
    ~LocalHttpServer()
    {
        m_server->stop();
        if (m_thread.joinable())
            m_thread.join();
    }

    httplib::Server& routes() { return *m_server; }

    // Listens once the routes are in place; false when no port could be had.
    bool start()
    {
        m_port = m_server->bind_to_any_port("127.0.0.1");
        if (m_port <= 0)
            return false;
        // The socket already listens: connections wait for the loop to accept them.
        m_thread = std::thread([this] { m_server->listen_after_bind(); });
        // Stopping before the loop runs would leave it running for good, and the join waiting.
        while (!m_server->is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return true;
    }

    // The URL of the path under a host name that reaches this server ("127.0.0.1", "localhost").
    std::string url(const std::string& path, const std::string& host = "127.0.0.1") const
    {
        return m_scheme + "://" + host + ":" + std::to_string(m_port) + path;
    }

private:
    // One request per connection: a connection the client keeps open would hold up stop().
    void configure() { m_server->set_keep_alive_max_count(1); }

    std::unique_ptr<httplib::Server> m_server;
    std::string m_scheme { "http" };
    std::thread m_thread;
    int m_port { 0 };
};
