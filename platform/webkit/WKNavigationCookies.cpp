/*
 * Gathers the hosts a navigation asks into a window, closes it at the response, and reports the
 * web's cookie changes between the journal positions at its two ends, sorted by host. Positions
 * arrive later through shared marks, so a window can open on a mark still unfilled.
 */
#include "webkit/WKNavigationCookies.h"

#include "foundation/NSString.h"

namespace {

std::optional<std::string> webHostOf(const NSURL& url)
{
    auto scheme = lowercaseString(url.scheme().value_or(""));
    // Other schemes give no host and so neither open nor close a window.
    if ((scheme != "http" && scheme != "https") || !url.host() || url.host()->empty())
        return std::nullopt;
    return lowercaseString(*url.host());
}

} // namespace

WKNavigationCookies::WKNavigationCookies(std::shared_ptr<WKCookieJournal> journal)
    : m_journal(std::move(journal))
    , m_lastEnd(mark())
{
}

// The mark is empty until the journal's read is in; all who hold it then see the position.
WKNavigationCookies::Mark WKNavigationCookies::mark()
{
    auto mark = std::make_shared<std::optional<WKCookieJournal::Position>>();
    m_journal->mark([mark](WKCookieJournal::Position position) { *mark = position; });
    return mark;
}

void WKNavigationCookies::ask(const NSURL& url, const std::function<Mark()>& start)
{
    auto host = webHostOf(url);
    if (!host)
        return;
    // The start is asked for only when no window is open, so a redirect keeps the first request's
    // start.
    if (!m_window)
        m_window = Window { start(), {} };
    m_window->hosts.try_emplace(*host, url);
}

void WKNavigationCookies::loadWillStart(const NSURL& url)
{
    ask(url, [this] { return mark(); });
}

void WKNavigationCookies::requestWillGo(const NSURL& url)
{
    ask(url, [this] { return m_lastEnd; });
}

void WKNavigationCookies::responseDidCome(const NSURL& url, Report report)
{
    if (!webHostOf(url))
        return;
    // Makes sure a window with this host exists before it is taken below.
    requestWillGo(url);
    Window window = std::move(*m_window);
    m_window.reset();
    auto end = std::make_shared<std::optional<WKCookieJournal::Position>>();
    // Replaced before the read is in, so a request that follows at once starts from this response.
    m_lastEnd = end;
    m_journal->mark([journal = std::weak_ptr<WKCookieJournal>(m_journal), window = std::move(window), end, report = std::move(report)](WKCookieJournal::Position position) {
        *end = position;
        auto kept = journal.lock();
        // The start's read was asked first, so it is in.
        if (!kept || !*window.start || !report)
            return;
        std::map<std::string, std::vector<std::string>> fields;
        for (const auto& change : kept->changesBetween(**window.start, position)) {
            for (const auto& [host, asked] : window.hosts) {
                // A change goes to the first matching host in name order: one that fits both
                // a.test and b.a.test is told once, for a.test.
                if (change.jarCookie.cookie->matchesHost(host)) {
                    fields[host].push_back(change.field());
                    break;
                }
            }
        }
        for (auto& [host, hostFields] : fields)
            report(window.hosts.at(host), std::move(hostFields));
    });
}
