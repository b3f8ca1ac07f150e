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

// HTTPS pages of a server only our CA vouches for. A page that navigates there itself meets
// WebKit's refusal first and is tried again once the server is trusted; a load the view starts
// has the server trusted before WebKit is given it. Neither is cancelled, and the cookie the
// page's response set is reported under its host.
TEST(NavigationCookieTrust, PagesOfAServerOurCAVouchesForLoadWithTheirCookies)
{
    MakerServer maker;
    std::string error;
    ASSERT_TRUE(maker.start(&error)) << error;
    setenv("QV_CA_FILE", maker.caFile().c_str(), 1);
    PageServer plain;
    const auto echo = [&](const std::string& name) {
        return *NSURL::URLWithString(maker.httpsUrl() + MakerServer::kControlPrefix + "/echo?setCookie=" + name + "%3D1%3B%20Path%3D%2F");
    };
    plain.serve("/away", "<script>location.href = " + toJSONString(Value(echo("byPage").absoluteString())) + ";</script>");

    struct Case {
        const char* what;
        NSURL start;
        NSURL end;
        std::string field;
    };
    // The page's first: once trusted, the server stays trusted for the process.
    const Case cases[] = {
        { "a navigation the page starts", plain.url("/away"), echo("byPage"), "byPage=1" },
        { "a load the view starts", echo("byView"), echo("byView"), "byView=1" },
    };
    for (const auto& test : cases) {
        auto delegate = std::make_shared<RecordingNavigationDelegate>();
        auto view = WKWebView::make(CGRectMake(0, 0, 100, 100));
        view->setNavigationDelegate(delegate);
        view->loadRequest(NSURLRequest(test.start));
        ASSERT_TRUE(waitFor([&] { return view->URL() == test.end && !view->isLoading(); })) << test.what;
        EXPECT_EQ(delegate->failed, 0) << test.what << ": " << (delegate->lastError ? delegate->lastError->localizedDescription() : "");
        ASSERT_TRUE(waitForCookieReports(*view));
        bool reported = std::ranges::any_of(delegate->cookieReports, [&](const RecordingNavigationDelegate::CookieReport& report) {
            return report.url.host() == test.end.host() && report.fields.size() == 1 && report.fields.front().starts_with(test.field);
        });
        EXPECT_TRUE(reported) << test.what;
    }
}

} // namespace
