#pragma once

#include "foundation/NSURL.h"
#include "support/LocalHttpServer.h"

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// A plain HTTP server on the loopback for one test: answers the pages it is given (with extra
// header fields and another status, after a delay if asked) and remembers the header fields of each request.
class PageServer {
public:
    struct Page {
        std::string body;
        std::vector<std::pair<std::string, std::string>> headers;
        int delayMs { 0 };
        int status { 200 };
    };

    PageServer()
    {
        m_server.routes().Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
            Page page;
            {
                std::lock_guard lock(m_mutex);
                m_requests[request.path].push_back(request.headers);
                auto it = m_pages.find(request.path);
                if (it == m_pages.end()) {
                    response.status = 404;
                    return;
                }
                page = it->second;
            }
            if (page.delayMs)
                std::this_thread::sleep_for(std::chrono::milliseconds(page.delayMs));
            for (const auto& [name, value] : page.headers)
                response.set_header(name, value);
            response.status = page.status;
            response.set_content(page.body, "text/html; charset=utf-8");
        });
        m_server.start();
    }

    void serve(const std::string& path, Page page)
    {
        std::lock_guard lock(m_mutex);
        m_pages[path] = std::move(page);
    }
    void serve(const std::string& path, std::string html) { serve(path, Page { std::move(html), {}, 0 }); }

    std::string origin() const { return m_server.url(""); }
    NSURL url(const std::string& path) const { return *NSURL::URLWithString(origin() + path); }

    // The value of a header field in each request for the path so far ("" when absent).
    std::vector<std::string> headerValues(const std::string& path, const std::string& field)
    {
        std::lock_guard lock(m_mutex);
        std::vector<std::string> values;
        for (const auto& headers : m_requests[path]) {
            auto it = headers.find(field);
            values.push_back(it == headers.end() ? "" : it->second);
        }
        return values;
    }

private:
    std::mutex m_mutex;
    std::map<std::string, Page> m_pages;
    std::map<std::string, std::vector<httplib::Headers>> m_requests;
    // Last, so that it stops before what its handlers use goes.
    LocalHttpServer m_server;
};
