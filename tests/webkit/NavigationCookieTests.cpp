#include "PageServer.h"
#include "WebViewTestSupport.h"
#include "foundation/NSDate.h"
#include "maker-server/MakerServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

// The cookies a view's navigations reported, as "host name=value" or "host name removed".
class NavigationCookieTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_view = WKWebView::make(CGRectMake(0, 0, 100, 100));
        m_view->setNavigationDelegate(m_delegate);
    }

    bool load(const NSURL& url)
    {
        int ends = m_delegate->finished + m_delegate->failed;
        m_view->loadRequest(NSURLRequest(url));
        return m_delegate->waitForLoad(ends);
    }

    std::vector<std::string> reported()
    {
        EXPECT_TRUE(waitForCookieReports(*m_view));
        std::vector<std::string> effects;
        for (const auto& report : m_delegate->cookieReports) {
            HTTPHeaderFields fields;
            for (const auto& field : report.fields)
                fields.append("Set-Cookie", field);
            for (const auto& cookie : NSHTTPCookie::cookiesWithResponseHeaderFields(fields, report.url))
                effects.push_back(cookie->domain() + " " + cookie->name()
                    + (cookie->isExpired(NSDate::date().timeIntervalSince1970()) ? " removed" : "=" + cookie->value()));
        }
        std::ranges::sort(effects);
        return effects;
    }

    std::string lastFailure() const
    {
        const auto& error = m_delegate->lastError;
        return error ? error->domain() + " " + std::to_string(error->code()) + ": " + error->localizedDescription() : "";
    }

    PageServer m_server;
    std::shared_ptr<RecordingNavigationDelegate> m_delegate = std::make_shared<RecordingNavigationDelegate>();
    std::shared_ptr<WKWebView> m_view;
};

TEST_F(NavigationCookieTest, ARedirectsCookiesAreReportedUnderTheHostThatSetThem)
{
    const std::string port = std::to_string(m_server.url("/").port().value_or(0));
    m_server.serve("/final", PageServer::Page { "<title>final</title>", { { "Set-Cookie", "final=1; Path=/" } } });
    m_server.serve("/hop", PageServer::Page { "", { { "Location", "/final" }, { "Set-Cookie", "hop=1; Path=/" } }, 0, 302 });
    m_server.serve("/away", PageServer::Page { "", { { "Location", "http://127.0.0.1:" + port + "/final" }, { "Set-Cookie", "away=1; Path=/" } }, 0, 302 });

    struct Case {
        std::string url;
        std::vector<std::string> reported;
    };
    const Case cases[] = {
        { "http://127.0.0.1:" + port + "/hop", { "127.0.0.1 final=1", "127.0.0.1 hop=1" } },
        // To another host: each host's cookie under its own.
        { "http://localhost:" + port + "/away", { "localhost away=1" } },
    };
    for (const auto& test : cases) {
        m_delegate->cookieReports.clear();
        ASSERT_TRUE(load(*NSURL::URLWithString(test.url))) << test.url;
        EXPECT_EQ(m_delegate->failed, 0) << lastFailure();
        EXPECT_TRUE(waitFor([&] { return m_view->title() == "final"; })) << test.url;
        EXPECT_EQ(reported(), test.reported) << test.url;
    }
}

// A page that moves on by itself as soon as it has loaded, several times over, then history
// moves: no navigation is held up or cancelled, and every page's cookie is reported.
TEST_F(NavigationCookieTest, APageThatNavigatesItselfQuicklyLosesNoLoadAndNoCookie)
{
    constexpr int kPages = 6;
    std::vector<std::string> expected;
    for (int page = 1; page <= kPages; ++page) {
        // Only the first time: a page shown again by a history move stays.
        std::string next = page < kPages ? "<script>onload = function() { if (sessionStorage.moved" + std::to_string(page)
                + ") { return; } sessionStorage.moved" + std::to_string(page) + " = 1; setTimeout(function() { location.href = '/quick/"
                + std::to_string(page + 1) + "'; }, 0); };</script>"
                                         : "";
        m_server.serve("/quick/" + std::to_string(page),
            PageServer::Page { "<title>" + std::to_string(page) + "</title>" + next, { { "Set-Cookie", "q" + std::to_string(page) + "=1; Path=/" } } });
        expected.push_back("127.0.0.1 q" + std::to_string(page) + "=1");
    }
    m_view->loadRequest(NSURLRequest(m_server.url("/quick/1")));
    ASSERT_TRUE(waitFor([&] { return m_delegate->finished == kPages || m_delegate->failed > 0; })) << m_delegate->finished;
    EXPECT_EQ(m_delegate->failed, 0) << lastFailure();
    EXPECT_TRUE(waitFor([&] { return m_view->title() == std::to_string(kPages); }));
    EXPECT_EQ(reported(), expected);

    for (int move = 0; move < 4; ++move) {
        int finished = m_delegate->finished;
        ASSERT_TRUE(move % 2 == 0 ? m_view->goBack() : m_view->goForward());
        ASSERT_TRUE(m_delegate->waitForLoad(finished + m_delegate->failed)) << move;
        EXPECT_EQ(m_delegate->failed, 0) << move << ": " << lastFailure();
        EXPECT_TRUE(waitFor([&] { return m_view->title() == std::to_string(move % 2 == 0 ? kPages - 1 : kPages); })) << move;
    }
}

// The first load of an HTTPS page whose server is trusted only by our CA fails in WebKit and
// is tried again: the retry is not cancelled, and the cookie its response set is reported.
TEST(NavigationCookieTrust, TheRetryOfALoadOnceItsServerIsTrustedReportsItsCookies)
{
    MakerServer maker;
    std::string error;
    ASSERT_TRUE(maker.start(&error)) << error;
    setenv("QV_CA_FILE", maker.caFile().c_str(), 1);
    auto delegate = std::make_shared<RecordingNavigationDelegate>();
    auto view = WKWebView::make(CGRectMake(0, 0, 100, 100));
    view->setNavigationDelegate(delegate);
    auto url = *NSURL::URLWithString(maker.httpsUrl() + MakerServer::kControlPrefix + "/echo?setCookie=tls%3D1%3B%20Path%3D%2F");
    view->loadRequest(NSURLRequest(url));
    ASSERT_TRUE(delegate->waitForLoad());
    EXPECT_EQ(delegate->steps, (std::vector<std::string> { "start", "commit", "finish" }))
        << (delegate->lastError ? delegate->lastError->domain() + " " + std::to_string(delegate->lastError->code()) : "");
    ASSERT_TRUE(waitForCookieReports(*view));
    ASSERT_EQ(delegate->cookieReports.size(), 1u);
    EXPECT_EQ(delegate->cookieReports.front().url.host(), url.host());
    EXPECT_EQ(delegate->cookieReports.front().fields.size(), 1u);
    EXPECT_TRUE(delegate->cookieReports.front().fields.front().starts_with("tls=1")) << delegate->cookieReports.front().fields.front();
}

} // namespace
