#pragma once

#include "foundation/NSURL.h"
#include "webkit/WKCookieJournal.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The cookies one web view's navigations set. WebKit keeps a response's Set-Cookie fields to
// its network process, so they are found in the jar instead: the web's changes there at the
// hosts a navigation asked (its redirects' included), up to its response. Nothing waits on it:
// the jar is marked and the changes are told once the marks are in. Main thread only.
class WKNavigationCookies {
public:
    // The Set-Cookie fields of the changes at one host, with the URL asked there.
    using Report = std::function<void(const NSURL& url, std::vector<std::string> fields)>;

    explicit WKNavigationCookies(std::shared_ptr<WKCookieJournal> journal);

    // A load the view starts, before WebKit has it: its changes count from now.
    void loadWillStart(const NSURL& url);
    // A navigation or redirect allowed. WebKit may have sent its request already, so the
    // changes of one the page started count from the view's last response on.
    void requestWillGo(const NSURL& url);
    // A response of the view's came; its changes go to the report, one call a host.
    void responseDidCome(const NSURL& url, Report report);

private:
    using Mark = std::shared_ptr<std::optional<WKCookieJournal::Position>>;
    struct Window {
        Mark start;
        std::map<std::string, NSURL> hosts;
    };

    Mark mark();
    void ask(const NSURL& url, const std::function<Mark()>& start);

    std::shared_ptr<WKCookieJournal> m_journal;
    // From the first request not yet answered.
    std::optional<Window> m_window;
    // The last response's.
    Mark m_lastEnd;
};
