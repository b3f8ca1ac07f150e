#pragma once

#include "SDWebImageTestSupport.h"

#include <httplib.h>

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>

// A plain HTTP server on the loopback for one test: "/img/<rrggbb>.png" answers a 2 × 2 PNG of
// that colour after "?delay=<ms>", "/text" answers text, anything else 404. It counts the
// requests each path gets.
class ImageTestServer {
public:
    ImageTestServer()
    {
        m_server.Get(R"(/img/([0-9a-f]{6})\.png)", [this](const httplib::Request& request, httplib::Response& response) {
            count(request.path);
            if (request.has_param("delay"))
                std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(request.get_param_value("delay"))));
            Data png = solidPNG(2, 2, static_cast<std::uint32_t>(std::stoul(request.matches[1].str(), nullptr, 16)));
            response.set_content(std::string(png.view()), "image/png");
        });
        m_server.Get("/text", [this](const httplib::Request& request, httplib::Response& response) {
            count(request.path);
            response.set_content("no picture here", "text/plain");
        });
        // One request per connection, so that stopping does not wait out an idle keep-alive.
        m_server.set_keep_alive_max_count(1);
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
    }

    ~ImageTestServer()
    {
        m_server.stop();
        m_thread.join();
    }

    NSURL url(const std::string& path) const { return *NSURL::URLWithString("http://127.0.0.1:" + std::to_string(m_port) + path); }

    int requestsFor(const std::string& path)
    {
        std::lock_guard lock(m_mutex);
        return m_counts[path];
    }

private:
    void count(const std::string& path)
    {
        std::lock_guard lock(m_mutex);
        ++m_counts[path];
    }

    httplib::Server m_server;
    int m_port { 0 };
    std::thread m_thread;
    std::mutex m_mutex;
    std::map<std::string, int> m_counts;
};
