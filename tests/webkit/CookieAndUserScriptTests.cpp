/*
 * Loads pages from a local server into web views and checks how cookies travel between page
 * scripts, requests, responses and the native cookie store. The test page's first script copies
 * document.cookie into window.seenAtStart, which a test reads back after the load. The store and
 * the views answer asynchronously, so a step waits for its completion before the next relies on
 * it. For cookies set by responses, the delegate's reports are turned back into cookies and then
 * into short texts that can be compared.
 */
#include "PageServer.h"
#include "WebViewTestSupport.h"
#include "foundation/NSDate.h"
#include "network/NSHTTPCookieStorage.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Turns the store's asynchronous answer into a return value by waiting until the callback has
// filled cookies. The list is also empty when the wait fails, and the failed expectation then
// tells that from an empty jar.
std::vector<std::shared_ptr<NSHTTPCookie>> allCookies(WKHTTPCookieStore& store)
{
    std::optional<std::vector<std::shared_ptr<NSHTTPCookie>>> cookies;
    store.getAllCookies([&](std::vector<std::shared_ptr<NSHTTPCookie>> all) { cookies = std::move(all); });
    EXPECT_TRUE(waitFor([&] { return cookies.has_value(); }));
    return cookies.value_or(std::vector<std::shared_ptr<NSHTTPCookie>> {});
}

// Compares names alone and gives the first match, or null when there is none, so callers check the
// result before reading from it.
std::shared_ptr<NSHTTPCookie> findCookie(const std::vector<std::shared_ptr<NSHTTPCookie>>& cookies, const std::string& name)
{
    auto it = std::ranges::find_if(cookies, [&](const auto& cookie) { return cookie->name() == name; });
    return it == cookies.end() ? nullptr : *it;
}

// The page notes what it sees of the cookies before any of its own scripts run further.
constexpr const char* kCookiePage = "<script>window.seenAtStart = document.cookie;</script><title>cookies</title>"
                                    "<iframe id='child' src='/child'></iframe>";

class CookieTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_server.serve("/page", kCookiePage);
        m_server.serve("/child", "<script>window.seen = document.cookie;</script>");
    }

    std::shared_ptr<WKWebView> loadPage(std::shared_ptr<WKWebViewConfiguration> configuration)
    {
        auto view = WKWebView::make(CGRectMake(0, 0, 100, 100), std::move(configuration));
        view->setNavigationDelegate(m_delegate);
        // Counted before the request, because the delegate is shared by the views of a test and
        // its counts keep growing. With one load ended earlier, ends is 1, so that load cannot be
        // taken for this one.
        int ends = m_delegate->finished + m_delegate->failed;
        view->loadRequest(NSURLRequest(m_server.url("/page")));
        EXPECT_TRUE(m_delegate->waitForLoad(ends));
        return view;
    }

    PageServer m_server;
    std::shared_ptr<RecordingNavigationDelegate> m_delegate = std::make_shared<RecordingNavigationDelegate>();
};

TEST_F(CookieTest, AUserScriptAtDocumentStartSetsACookieThePageSees)
{
    auto configuration = WKWebViewConfiguration::make();
    configuration->userContentController()->addUserScript(
        WKUserScript::make("document.cookie = 'fromScript=\\'quoted\\' 1; path=/';", WKUserScriptInjectionTime::AtDocumentStart, false));
    configuration->userContentController()->addUserScript(
        WKUserScript::make("window.ranAtEnd = document.readyState;", WKUserScriptInjectionTime::AtDocumentEnd, true));
    ASSERT_EQ(configuration->userContentController()->userScripts().size(), 2u);
    auto view = loadPage(configuration);

    // The value was taken by the page's first script, so it shows that the user script had already
    // run by then. The quotes and the space come through unchanged.
    EXPECT_EQ(evaluate(*view, "window.seenAtStart").value, Value("fromScript='quoted' 1"));
    // "interactive" means the document was parsed while its subresources could still be loading.
    EXPECT_EQ(evaluate(*view, "window.ranAtEnd").value, Value("interactive"));
    // All frames get the start script, only the main frame the other.
    EXPECT_EQ(evaluate(*view, "typeof document.getElementById('child').contentWindow.ranAtEnd").value, Value("undefined"));

    auto cookie = findCookie(allCookies(*configuration->websiteDataStore()->httpCookieStore()), "fromScript");
    ASSERT_TRUE(cookie);
    EXPECT_EQ(cookie->value(), "'quoted' 1");
    EXPECT_EQ(cookie->domain(), "127.0.0.1");
}

TEST_F(CookieTest, ACookieSetNativelyReachesThePageAndItsRequests)
{
    auto configuration = WKWebViewConfiguration::make();
    auto& store = *configuration->websiteDataStore()->httpCookieStore();
    auto cookie = NSHTTPCookie::cookieWithProperties(Value {
        { NSHTTPCookieName, "accessToken" }, { NSHTTPCookieValue, "tok123" }, { NSHTTPCookieDomain, "127.0.0.1" }, { NSHTTPCookiePath, "/" },
        { NSHTTPCookieExpires, 4102444800.0 } });
    bool set = false;
    store.setCookie(cookie, [&] { set = true; });
    // The page's request must carry the cookie, so the load may start only once the store has
    // confirmed it.
    ASSERT_TRUE(waitFor([&] { return set; }));

    auto view = loadPage(configuration);
    EXPECT_EQ(evaluate(*view, "window.seenAtStart").value, Value("accessToken=tok123"));
    // The single entry also shows that the page was requested just once.
    EXPECT_EQ(m_server.headerValues("/page", "Cookie"), std::vector<std::string> { "accessToken=tok123" });
    EXPECT_EQ(evaluate(*view, "document.getElementById('child').contentWindow.seen").value, Value("accessToken=tok123"));

    auto stored = findCookie(allCookies(store), "accessToken");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->expiresDate(), 4102444800.0);

    bool deleted = false;
    store.deleteCookie(cookie, [&] { deleted = true; });
    ASSERT_TRUE(waitFor([&] { return deleted; }));
    EXPECT_FALSE(findCookie(allCookies(store), "accessToken"));
}

// The cookies of the reports a delegate was given from one on.
std::vector<std::shared_ptr<NSHTTPCookie>> reportedCookies(const RecordingNavigationDelegate& delegate, std::size_t from = 0)
{
    std::vector<std::shared_ptr<NSHTTPCookie>> cookies;
    // A caller passes the number of reports seen before a step as from, so that only later ones
    // are read; with no later ones the result is empty.
    for (std::size_t index = from; index < delegate.cookieReports.size(); ++index) {
        const auto& report = delegate.cookieReports[index];
        HTTPHeaderFields fields;
        for (const auto& field : report.fields)
            fields.append("Set-Cookie", field);
        // The fields are parsed against the URL of their own report, which supplies the domain of
        // a cookie whose field names none.
        for (auto& cookie : NSHTTPCookie::cookiesWithResponseHeaderFields(fields, report.url))
            cookies.push_back(std::move(cookie));
    }
    return cookies;
}

// What reported cookies do: "name=value" for a cookie set, "name removed" for one deleted.
std::vector<std::string> effectsOf(const std::vector<std::shared_ptr<NSHTTPCookie>>& cookies)
{
    std::vector<std::string> effects;
    // A cookie counts as removed when it is expired now: visit with Max-Age=0 gives "visit
    // removed", while pref with an hour left gives "pref=dark".
    for (const auto& cookie : cookies)
        effects.push_back(cookie->name() + (cookie->isExpired(NSDate::date().timeIntervalSince1970()) ? " removed" : "=" + cookie->value()));
    // Sorted so that expectations do not depend on the order of the reports; expected lists must
    // be written in sorted order too.
    std::ranges::sort(effects);
    return effects;
}

TEST_F(CookieTest, TheCookiesAResponseSetsAreReportedAsItsFields)
{
    m_server.serve("/set", PageServer::Page { "<title>set</title>", { { "Set-Cookie", "visit=42; Path=/" }, { "Set-Cookie", "pref=dark; Max-Age=3600; HttpOnly" } }, 0 });
    // One the jar held before is no news of the response.
    auto configuration = WKWebViewConfiguration::make();
    bool stored = false;
    configuration->websiteDataStore()->httpCookieStore()->setCookie(NSHTTPCookie::cookieWithProperties(
        Value { { NSHTTPCookieName, "known" }, { NSHTTPCookieValue, "1" }, { NSHTTPCookieDomain, "127.0.0.1" }, { NSHTTPCookiePath, "/" } }),
        [&] { stored = true; });
    ASSERT_TRUE(waitFor([&] { return stored; }));

    auto view = WKWebView::make(CGRectMake(0, 0, 100, 100), configuration);
    view->setNavigationDelegate(m_delegate);
    view->loadRequest(NSURLRequest(m_server.url("/set")));
    ASSERT_TRUE(m_delegate->waitForLoad());
    // The reports are waited for separately from the load's end, before they are counted.
    ASSERT_TRUE(waitForCookieReports(*view));
    ASSERT_EQ(m_delegate->responses.size(), 1u);
    ASSERT_EQ(m_delegate->cookieReports.size(), 1u);
    EXPECT_EQ(m_delegate->cookieReports.front().url.host(), "127.0.0.1");
    auto cookies = reportedCookies(*m_delegate);
    EXPECT_EQ(effectsOf(cookies), (std::vector<std::string> { "pref=dark", "visit=42" }));
    auto pref = findCookie(cookies, "pref");
    ASSERT_TRUE(pref);
    EXPECT_TRUE(pref->isHTTPOnly());
    EXPECT_EQ(pref->domain(), "127.0.0.1");
    // Max-Age=3600 has to come through as an expiry date; a session cookie would have none.
    ASSERT_TRUE(pref->expiresDate());
}

// Cookies that the page's script or the process wrote into the jar earlier are not reported
// with a later response, which gives only what it set, changed or removed itself.
TEST_F(CookieTest, AResponseGivesOnlyTheCookiesItChangedInTheJar)
{
    m_server.serve("/plain", "<title>plain</title>");
    m_server.serve("/set", PageServer::Page { "<title>set</title>", { { "Set-Cookie", "visit=2; Path=/" } }, 0 });
    m_server.serve("/gone", PageServer::Page { "<title>gone</title>", { { "Set-Cookie", "visit=; Path=/; Max-Age=0" } }, 0 });
    auto configuration = WKWebViewConfiguration::make();
    auto view = WKWebView::make(CGRectMake(0, 0, 100, 100), configuration);
    view->setNavigationDelegate(m_delegate);
    int ends = m_delegate->finished + m_delegate->failed;
    view->loadRequest(NSURLRequest(m_server.url("/plain")));
    ASSERT_TRUE(m_delegate->waitForLoad(ends));
    EXPECT_EQ(evaluate(*view, "document.cookie = 'fromPage=1; path=/'; document.cookie").value, Value("fromPage=1"));
    bool stored = false;
    configuration->websiteDataStore()->httpCookieStore()->setCookie(NSHTTPCookie::cookieWithProperties(
        Value { { NSHTTPCookieName, "fromHost" }, { NSHTTPCookieValue, "1" }, { NSHTTPCookieDomain, "127.0.0.1" }, { NSHTTPCookiePath, "/" } }),
        [&] { stored = true; });
    ASSERT_TRUE(waitFor([&] { return stored; }));

    struct Step {
        const char* path;
        std::vector<std::string> effects;
    };
    // The steps build on each other through the one jar. The first /set brings in visit=2; the
    // second sends the same cookie again, which changes nothing and gives no effect; /gone then
    // removes it, and the last /plain shows that the removal is not reported twice. Reordering the
    // steps changes what each should expect.
    const Step steps[] = {
        { "/plain", {} },
        { "/set", { "visit=2" } },
        { "/set", {} },
        { "/gone", { "visit removed" } },
        { "/plain", {} },
    };
    for (const auto& step : steps) {
        // Marks where this step's reports begin, as the delegate keeps those of earlier steps.
        std::size_t reports = m_delegate->cookieReports.size();
        ends = m_delegate->finished + m_delegate->failed;
        view->loadRequest(NSURLRequest(m_server.url(step.path)));
        ASSERT_TRUE(m_delegate->waitForLoad(ends)) << step.path;
        ASSERT_TRUE(waitForCookieReports(*view));
        EXPECT_EQ(effectsOf(reportedCookies(*m_delegate, reports)), step.effects) << step.path;
    }
    EXPECT_EQ(m_delegate->failed, 0);
}

TEST_F(CookieTest, ViewsOfOneProcessShareTheirCookieJar)
{
    auto pool = WKProcessPool::make();
    auto first = WKWebViewConfiguration::make();
    first->setProcessPool(pool);
    auto second = WKWebViewConfiguration::make();
    second->setProcessPool(pool);
    // Compares the pointers: both configurations hold the same store object, not two with equal
    // contents.
    EXPECT_EQ(first->websiteDataStore(), second->websiteDataStore());

    auto one = loadPage(first);
    // Has to come before the second load, as the page takes seenAtStart only once, while it loads.
    evaluate(*one, "document.cookie = 'shared=1; path=/'; 1");
    auto two = loadPage(second);
    EXPECT_EQ(evaluate(*two, "window.seenAtStart").value, Value("shared=1"));
}

} // namespace
