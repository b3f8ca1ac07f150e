#pragma once

#include "SDWebImageTestSupport.h"

#include "support/LocalHttpServer.h"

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
        m_server.routes().Get(R"(/img/([0-9a-f]{6})\.png)", [this](const httplib::Request& request, httplib::Response& response) {
            count(request.path);
            if (request.has_param("delay"))
                std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(request.get_param_value("delay"))));
            Data png = solidPNG(2, 2, static_cast<std::uint32_t>(std::stoul(request.matches[1].str(), nullptr, 16)));
            response.set_content(std::string(png.view()), "image/png");
        });
        m_server.routes().Get("/text", [this](const httplib::Request& request, httplib::Response& response) {
            count(request.path);
            response.set_content("no picture here", "text/plain");
        });
        m_server.start();
    }

    NSURL url(const std::string& path) const { return *NSURL::URLWithString(m_server.url(path)); }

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

    std::mutex m_mutex;
    std::map<std::string, int> m_counts;
    // Last, so that it stops before what its handlers use goes.
    LocalHttpServer m_server;
};
