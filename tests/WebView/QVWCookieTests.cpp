#include "QVBluetoothUIUIConfig.h"
#include "WebView/Cookie/QVWCookieManager.h"
#include "WebView/Cookie/QVWWebKitSupport.h"
#include "WebView/QVWStaticUrlManager.h"
#include "foundation/NSDate.h"
#include "maker-server/DataPages.h"
#include "maker-server/MakerServer.h"
#include "network/NSHTTPCookieStorage.h"
#include "webkit/WebViewTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The maker server is the maker's web domain (127.0.0.1); "localhost" reaches the same server
// as another origin.
class QVWCookieTest : public testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(m_maker.start(&error)) << error;
        m_maker.exportEnvironment();
        m_makerPage = *NSURL::URLWithString(m_maker.httpsUrl() + "/step/0.0.1/home.html");
        m_otherPage = *NSURL::URLWithString("http://localhost:" + std::to_string(m_maker.httpPort()) + std::string(DataPages::kWarmUpPath));
    }

    static void logIn(std::optional<std::string> userId, std::optional<std::string> accessToken)
    {
        auto account = std::make_shared<QVBluetoothUIAccountInfo>();
        account->userId = std::move(userId);
        account->accessToken = std::move(accessToken);
        account->tenantName = "qvdemo";
        QVBluetoothUIUIConfig::defaultConfig().setAccountInfo(account);
    }

    static std::string pageCookie(WKWebView& view)
    {
        auto value = evaluate(view, "document.cookie").value;
        return value && value->is_string() ? value->get<std::string>() : "(none)";
    }

    MakerServer m_maker;
    NSURL m_makerPage = *NSURL::URLWithString("https://unset");
    NSURL m_otherPage = *NSURL::URLWithString("https://unset");
};

TEST_F(QVWCookieTest, AccountCookiesBelongToTheMakersDomainAndTheHeaderNamesEachOnce)
{
    auto storage = NSHTTPCookieStorage::sharedHTTPCookieStorage();
    EXPECT_EQ(QVWCookieManager::makerWebDomains(), (std::vector<std::string> { "127.0.0.1" }));
    EXPECT_TRUE(QVWCookieManager::isMakerWebURL(m_makerPage));
    EXPECT_FALSE(QVWCookieManager::isMakerWebURL(m_otherPage));

    // No login yet: nothing stored.
    QVWCookieManager::setCookieWithURL(m_makerPage);
    EXPECT_TRUE(storage->cookies().empty());
    EXPECT_EQ(QVWCookieManager::readCurrentCookie(m_makerPage), "");

    logIn("1001", "ab'c\\d");
    QVWCookieManager::setCookieWithURL(m_otherPage);
    EXPECT_TRUE(storage->cookies().empty());
    QVWCookieManager::setBaseCookieWithURL(m_makerPage);
    ASSERT_EQ(storage->cookies().size(), 2u);
    auto cookie = storage->cookies().front();
    EXPECT_EQ(cookie->domain(), ".127.0.0.1");
    EXPECT_EQ(cookie->path(), "/");
    EXPECT_NEAR(*cookie->expiresDate() - NSDate::date().timeIntervalSince1970(), 86400, 5);
    EXPECT_EQ(QVWCookieManager::readCurrentCookie(m_makerPage), "userId=1001;accessToken=ab'c\\d");
    EXPECT_EQ(QVWCookieManager::readCurrentCookie(m_otherPage), "");

    // A new login replaces the values; a cookie named like a part of another is kept; a second
    // cookie of one name is left out of the header.
    logIn("1002", "t2");
    QVWCookieManager::setCookieWithURL(m_makerPage);
    storage->setCookie(NSHTTPCookie::cookieWithProperties(Value { { NSHTTPCookieName, "Id" }, { NSHTTPCookieValue, "x" }, { NSHTTPCookieDomain, "127.0.0.1" } }));
    storage->setCookie(NSHTTPCookie::cookieWithProperties(Value { { NSHTTPCookieName, "userId" }, { NSHTTPCookieValue, "host-only" }, { NSHTTPCookieDomain, "127.0.0.1" } }));
    EXPECT_EQ(QVWCookieManager::readCurrentCookie(m_makerPage), "userId=1002;accessToken=t2;Id=x");

    // Properties for the maker's domain become that domain's; the origin is always set.
    Value properties { { NSHTTPCookieName, "lang" }, { NSHTTPCookieValue, "zh" }, { NSHTTPCookieDomain, "wrong.example" }, { NSHTTPCookiePath, "/x" } };
    QVWCookieManager::setCookie(properties, m_makerPage);
    EXPECT_EQ(QVWCookieManager::readCurrentCookie(*NSURL::URLWithString(m_maker.httpsUrl() + "/")), "userId=1002;accessToken=t2;Id=x;lang=zh");
    QVWCookieManager::deleteCookieWithURL(m_makerPage);
    EXPECT_TRUE(storage->cookies().empty());
}

TEST_F(QVWCookieTest, PagesOfTheMakersDomainGetTheCookiesAndOtherOriginsDoNot)
{
    logIn("1001", "ab'c\\d\"");
    QVWCookieManager::setCookieWithURL(m_makerPage);
    auto view = QVWWebKitSupport::createSharableWKWebView();
    auto second = QVWWebKitSupport::createSharableWKWebView();
    EXPECT_EQ(view->configuration()->processPool(), second->configuration()->processPool());
    EXPECT_EQ(view->configuration()->processPool(), QVWWebKitSupport::sharedSupport()->processPool());
    ASSERT_EQ(view->configuration()->userContentController()->userScripts().size(), 1u);
    EXPECT_FALSE(view->configuration()->userContentController()->userScripts().front()->isForMainFrameOnly());
    auto delegate = std::make_shared<RecordingNavigationDelegate>();
    view->setNavigationDelegate(delegate);

    // The document-start script alone: a document with no request behind it.
    view->loadHTMLString("<title>x</title><script>window.early = document.cookie;</script>", m_makerPage);
    ASSERT_TRUE(delegate->waitForLoad());
    EXPECT_EQ(evaluate(*view, "window.early").value, Value("userId=1001; accessToken=ab'c\\d\""));

    // Another origin: no account cookie in the request or the document.
    int ends = delegate->finished + delegate->failed;
    NSURLRequest other(m_otherPage);
    if (auto header = QVWCookieManager::readCurrentCookie(m_otherPage); !header.empty())
        other.setValue(header, "Cookie");
    view->loadRequest(other);
    ASSERT_TRUE(delegate->waitForLoad(ends));
    ASSERT_EQ(delegate->steps.back(), "finish");
    EXPECT_EQ(view->URL()->host(), "localhost");
    EXPECT_EQ(pageCookie(*view), "");

    // A data page with its address and the Cookie header, as the web screen loads it.
    logIn("1001", "a+b/c=d&e");
    auto address = *NSURL::URLWithString(QVWStaticUrlManager::shareInstance().stepDetailPageUrlStr());
    QVWCookieManager::setCookieWithURL(address);
    NSURLRequest request(address);
    request.setValue(QVWCookieManager::readCurrentCookie(address), "Cookie");
    ends = delegate->finished + delegate->failed;
    view->loadRequest(request);
    ASSERT_TRUE(delegate->waitForLoad(ends));
    EXPECT_EQ(evaluate(*view, "new URLSearchParams(location.search).get('accessToken')").value, Value("a+b/c=d&e"));
    EXPECT_EQ(evaluate(*view, "new URLSearchParams(location.search).get('tn')").value, Value("qvdemo"));
    auto cookies = pageCookie(*view);
    EXPECT_NE(cookies.find("userId=1001"), std::string::npos) << cookies;
    EXPECT_NE(cookies.find("accessToken=a+b/c=d&e"), std::string::npos) << cookies;
}

// The document-start script runs again in a realm a page has already rigged when the page
// re-opens a document (its own or a frame's): the built-ins the page replaced must not let it
// pass for the maker's domain.
TEST_F(QVWCookieTest, APageThatRigsTheBuiltInsGetsNoAccountCookie)
{
    logIn("1001", "secret-token");
    QVWCookieManager::setCookieWithURL(m_makerPage);
    auto view = QVWWebKitSupport::createSharableWKWebView();
    auto delegate = std::make_shared<RecordingNavigationDelegate>();
    view->setNavigationDelegate(delegate);
    constexpr const char* kRig = "function rig(w) { var maker = function () { return '127.0.0.1'; }; var yes = function () { return true; };"
                                 " w.String.prototype.toLowerCase = maker; w.String.prototype.slice = maker; w.String.prototype.substring = maker;"
                                 " w.String.prototype.endsWith = yes; w.String.prototype.includes = yes; w.Array.prototype.some = yes;"
                                 " w.Array.prototype.indexOf = function () { return 0; }; w.Array.prototype.includes = yes; }";
    const std::pair<const char*, const char*> attacks[] = {
        { "own document", "rig(window); document.open(); document.write('<p>again</p>'); document.close();" },
        { "frame document", "var f = document.createElement('iframe'); document.body.appendChild(f); rig(f.contentWindow);"
                            " f.contentDocument.open(); f.contentDocument.write('<p>x</p>'); f.contentDocument.close();" },
    };
    for (const auto& [what, attack] : attacks) {
        int ends = delegate->finished + delegate->failed;
        view->loadHTMLString(std::string("<body><script>") + kRig + attack + "</script></body>", m_otherPage);
        ASSERT_TRUE(delegate->waitForLoad(ends)) << what;
        EXPECT_EQ(pageCookie(*view), "") << what;
    }
    // A page of the maker's still gets them.
    int ends = delegate->finished + delegate->failed;
    view->loadHTMLString("<title>x</title>", m_makerPage);
    ASSERT_TRUE(delegate->waitForLoad(ends));
    auto cookies = pageCookie(*view);
    EXPECT_NE(cookies.find("accessToken=secret-token"), std::string::npos) << cookies;
}

// A new token stored while views live: the jar's copies of the old one, written by an earlier
// request's Cookie header, go with it, so neither a document with no request behind it nor a
// navigation the page starts sees the old value.
TEST_F(QVWCookieTest, ANewTokenLeavesNoCopyOfTheOldInTheViews)
{
    logIn("1001", "old-token");
    QVWCookieManager::setCookieWithURL(m_makerPage);
    auto view = QVWWebKitSupport::createSharableWKWebView();
    auto delegate = std::make_shared<RecordingNavigationDelegate>();
    view->setNavigationDelegate(delegate);
    NSURLRequest request(m_makerPage);
    request.setValue(QVWCookieManager::readCurrentCookie(m_makerPage), "Cookie");
    view->loadRequest(request);
    ASSERT_TRUE(delegate->waitForLoad());
    ASSERT_NE(pageCookie(*view).find("accessToken=old-token"), std::string::npos) << pageCookie(*view);

    logIn("1001", "new-token");
    QVWCookieManager::setCookieWithURL(m_makerPage);
    const std::pair<const char*, std::function<void()>> pages[] = {
        { "document with no request", [&] { view->loadHTMLString("<title>x</title>", m_makerPage); } },
        { "navigation the page starts", [&] { evaluate(*view, "location.href = " + toJSONString(Value(m_makerPage.absoluteString())) + "; true"); } },
    };
    for (const auto& [what, load] : pages) {
        int ends = delegate->finished + delegate->failed;
        load();
        ASSERT_TRUE(delegate->waitForLoad(ends)) << what;
        auto cookies = pageCookie(*view);
        EXPECT_NE(cookies.find("accessToken=new-token"), std::string::npos) << what << ": " << cookies;
        EXPECT_EQ(cookies.find("old-token"), std::string::npos) << what << ": " << cookies;
    }
}

TEST_F(QVWCookieTest, TheWarmUpLoadsTheBlankPageOnceThenCompletes)
{
    auto support = QVWWebKitSupport::sharedSupport();
    auto view = QVWWebKitSupport::createSharableWKWebView();
    int completions = 0;
    // Nothing more can happen once no timer of the run loop waits.
    auto noTimerWaits = [] { return RunLoop::main().pendingTimerCount() == 0; };

    // Without a completion nothing happens.
    support->setIsFirstTime(true);
    support->reportFinishWithWebView(view);
    EXPECT_TRUE(waitFor(noTimerWaits));
    EXPECT_FALSE(view->URL());

    support->setCompletion([&] { ++completions; });
    view->setNavigationDelegate(support);
    view->loadHTMLString("<title>first</title>", m_makerPage);
    // The warm-up load is asked for first, the completion comes half a second after.
    ASSERT_TRUE(waitFor([&] { return !support->isFirstTime(); }));
    EXPECT_EQ(completions, 0);
    ASSERT_TRUE(waitFor([&] { return completions == 1; }));
    EXPECT_FALSE(support->completion());
    EXPECT_TRUE(waitFor([&] { return view->URL() && view->URL()->path().ends_with("simple_page/test.html"); }));

    // Later: the completion alone, half a second after the load.
    support->setCompletion([&] { ++completions; });
    support->reportFinishWithWebView(view);
    ASSERT_TRUE(waitFor([&] { return completions == 2; }));
    EXPECT_TRUE(waitFor(noTimerWaits));
    EXPECT_EQ(completions, 2);
}

} // namespace
