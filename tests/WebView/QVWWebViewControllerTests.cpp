/*
 * Drives the web screen with real pages from local servers through navigation, load failures,
 * cookies, alerts, routes, picture menus and page language. A case opens a screen on the fixture's
 * navigation stack, acts by script, touch or application event, and then waits for the page, the
 * server or the views to show the result, because the web view answers later. The cookie cases
 * compare the process's storage, the page's document and the request header the server received.
 * Storage, account and alerts are shared by the whole process, so the order of steps within a case
 * matters.
 */
#include "WebScreenFixture.h"
#include "support/RefusingPort.h"

#include "QVBluetoothUIKit/BaseView/QVWActionSheet.h"
#include "QVBluetoothUIKit/BaseView/QVWButton.h"
#include "QVBluetoothUIKit/BaseView/QVWGSTVBVFailedView.h"
#include "QVBluetoothUIKit/BaseView/QVWGSTVBVLabelStyle.h"
#include "QVBluetoothUIKit/BaseView/QVWGSTableViewBackgroundView.h"
#include "QVBluetoothUIKit/BaseView/WDTitleView.h"
#include "QVBluetoothUIKit/TKAlert/TKAlertViewAction.h"
#include "QVBluetoothUIKit/TKAlert/TKAlertViewController.h"
#include "Router/QVWRouter.h"
#include "foundation/NSCharacterSet.h"
#include "foundation/NSString.h"
#include "QVNetwork/QVServerHosts.h"
#include "WebView/Cookie/QVWCookieManager.h"
#include "network/NSHTTPCookieStorage.h"
#include "webkit/PageServer.h"
#include "uikit/TouchInjector.h"
#include "graphics/NSAttributedString.h"
#include "uikit/NSIndexPath.h"
#include "uikit/UIButton.h"
#include "uikit/UITableView.h"
#include "uikit/UITableViewCell.h"
#include "uikit/UIPhotoAlbum.h"

namespace {

// Titles keep the order of the alert's actions, so comparing the result with a list checks both
// the count and the order of the buttons.
std::vector<std::string> alertButtonTitles(const TKAlertViewController& alert)
{
    std::vector<std::string> titles;
    for (const auto& action : alert.actions())
        titles.push_back(action->title());
    return titles;
}

// Without a translation the key itself is returned, so a failed comparison shows which key was
// looked up.
std::string text(const char* key)
{
    return qv_localizedStringForKey(key).value_or(key);
}

using WebViewControllerTest = WebScreenTest;

// The policy is checked twice: first by handing made-up link actions straight to the screen's
// delegate method, then by letting a loaded page follow such links itself.
TEST_F(WebViewControllerTest, OnlyWebAndFileSchemesNavigateWhateverTheirCase)
{
    auto screen = openScreen(pageUrl("step"));
    ASSERT_TRUE(screen);
    struct PolicyCase {
        const char* url;
        WKNavigationActionPolicy policy;
    };
    const PolicyCase cases[] = {
        { "http://127.0.0.1/a.html", WKNavigationActionPolicy::Allow },
        { "https://127.0.0.1/a.html", WKNavigationActionPolicy::Allow },
        { "HTTPS://127.0.0.1/a.html", WKNavigationActionPolicy::Allow },
        { "file:///tmp/a.html", WKNavigationActionPolicy::Allow },
        { "FiLe:///tmp/a.html", WKNavigationActionPolicy::Allow },
        { "ruzodorede://showSportView", WKNavigationActionPolicy::Cancel },
        { "tel:10086", WKNavigationActionPolicy::Cancel },
        { "about:blank", WKNavigationActionPolicy::Cancel },
        { "data:text/html,hello", WKNavigationActionPolicy::Cancel },
    };
    for (const auto& policyCase : cases) {
        auto url = NSURL::URLWithString(policyCase.url);
        ASSERT_TRUE(url) << policyCase.url;
        // Starting empty, this also catches a decision handler that was not called. The comparison
        // follows at once, so the handler has to be called before the method returns.
        std::optional<WKNavigationActionPolicy> decided;
        WKNavigationAction action(NSURLRequest(*url), WKNavigationType::LinkActivated, WKFrameInfo(true, NSURLRequest(*url)), true);
        EXPECT_TRUE(screen->webViewDecidePolicyForNavigationAction(*screen->webView(), action, [&](WKNavigationActionPolicy policy) { decided = policy; }));
        EXPECT_EQ(decided, policyCase.policy) << policyCase.url;
    }

    // A real page's links to the app scheme and to the phone are turned down and it stays where it is.
    auto watcher = NavigationWatcher::watch(screen->webView());
    // Gives the first decision recorded for a scheme, or nothing while there is none, which lets
    // the loop below wait on it. The two links have different schemes, so one cannot be taken for
    // the other.
    auto decisionFor = [&](const std::string& scheme) -> std::optional<WKNavigationActionPolicy> {
        for (const auto& decision : watcher->decisions())
            if (decision.url.scheme() == scheme)
                return decision.policy;
        return std::nullopt;
    };
    auto before = screen->webView()->URL();
    for (const std::string link : { "ruzodorede://showSportView", "tel:10086" }) {
        script(*screen, "location.href = '" + link + "'; true");
        auto scheme = NSURL::URLWithString(link)->scheme().value();
        // Wait for the decision before looking at the address: an unchanged address right after
        // the script would prove nothing.
        ASSERT_TRUE(waitFor([&] { return decisionFor(scheme).has_value(); })) << link;
        EXPECT_EQ(decisionFor(scheme), WKNavigationActionPolicy::Cancel) << link;
    }
    EXPECT_EQ(screen->webView()->URL(), before);
    EXPECT_TRUE(pageReaches(*screen, "qvPage.name === 'step'"));

    // A new window opens in the same view.
    script(*screen, "window.open('" + pageUrl("sleep") + "'); true");
    EXPECT_TRUE(pageReaches(*screen, "!!window.qvPage && qvPage.name === 'sleep' && qvPage.bridge"));
    // Two controllers are the root and this screen, so window.open did not push another one.
    EXPECT_EQ(navigation->viewControllers().size(), 2u);
}

// The page counts its own show and hide events. Covering the screen and sending the application to
// the background both count as a hide, and each way back counts as one more show, ending at 3
// shows and 2 hides.
TEST_F(WebViewControllerTest, ThePageHearsWhenTheScreenShowsAndGoes)
{
    auto screen = openScreen(pageUrl("step"));
    ASSERT_TRUE(screen);
    EXPECT_TRUE(pageReaches(*screen, "qvPage.shows === 1 && qvPage.hides === 0"));

    navigation->pushViewController(UIViewController::make(), false);
    EXPECT_TRUE(pageReaches(*screen, "qvPage.hides === 1"));
    navigation->popViewControllerAnimated(false);
    EXPECT_TRUE(pageReaches(*screen, "qvPage.shows === 2"));

    UIApplication::sharedApplication().enterBackground();
    EXPECT_TRUE(pageReaches(*screen, "qvPage.hides === 2"));
    UIApplication::sharedApplication().enterForeground();
    EXPECT_TRUE(pageReaches(*screen, "qvPage.shows === 3"));
}

TEST_F(WebViewControllerTest, AFirstLoadThatFailsShowsTheFailureAndReloadLoadsThePage)
{
    // A port with no server on it, then a server there.
    RefusingPort refusing;
    // The number is kept so that the server started later listens at the very address that failed,
    // and the reload needs no new address.
    const int port = refusing.port();
    ASSERT_NE(port, 0);
    auto screen = QVWWebViewController::make();
    screen->setUrl(NSURL::URLWithString("https://127.0.0.1:" + std::to_string(port) + "/step/0.0.1/home.html"));
    navigation->pushViewController(screen, false);
    auto background = screen->loadingBackgroundView();
    ASSERT_TRUE(waitFor([&] { return background->currentState() == QVWGSTableViewBackgroundState::Failed; }));
    // The state changes before the views have settled. The frames measured and the picture
    // rendered below need them at rest.
    ASSERT_TRUE(waitFor([&] { return isAtRest(*screen); }));
    EXPECT_TRUE(screen->webView()->isHidden());
    EXPECT_FALSE(background->isHidden());
    EXPECT_TRUE(showsText(*background, text("hint_net_off")));
    // A failed first load leaves this false. It turns true only after the reload has brought a
    // page.
    EXPECT_FALSE(screen->hasLoadedInitialUrl());
    // The English reason is wider than the phone's text room: it wraps within the margins, uncut.
    window->layoutIfNeeded();
    const auto& reason = *background->failedView()->hintLabel();
    const CGRect reasonFrame = reason.convertRectToView(reason.bounds(), window.get());
    EXPECT_DOUBLE_EQ(reasonFrame.origin.x, QVWGSTVBVLabelStyle::kTextMargin);
    // The window is 375 wide, so the label has to end one margin before its right edge, just as it
    // starts one margin after the left edge.
    EXPECT_DOUBLE_EQ(CGRectGetMaxX(reasonFrame), 375 - QVWGSTVBVLabelStyle::kTextMargin);
    // Two line heights less one point leave room for rounding, while a single line would still be
    // too low to pass.
    EXPECT_GT(reasonFrame.size.height, 2 * reason.font()->lineHeight() - 1) << "two lines";
    // Asks how high the whole text would be at this width with practically no height limit. If
    // that is more than the label's height, beyond half a point of rounding, the text is cut.
    EXPECT_LE(reason.sizeThatFits(CGSizeMake(reasonFrame.size.width, 1e6)).height, reasonFrame.size.height + 0.5);
    render(*screen, "web-load-failed");

    MakerServer::Options options;
    options.httpPort = -1;
    options.httpsPort = port;
    // The port has to be given up before the server starts, or the server could not listen on it.
    refusing.release();
    MakerServer restarted(options);
    std::string why;
    ASSERT_TRUE(restarted.start(&why)) << why;
    restarted.exportEnvironment();
    window->layoutIfNeeded();
    // This watcher is here only for its failure text, should the reload not reach the page.
    auto reloading = NavigationWatcher::watch(screen->webView());
    ASSERT_TRUE(TouchInjector::tapView(*background->failedView()->reloadButton()));
    EXPECT_TRUE(pageReaches(*screen, "!!window.qvPage && qvPage.bridge")) << reloading->lastFailure();
    reloading.reset();
    EXPECT_TRUE(screen->hasLoadedInitialUrl());
    EXPECT_FALSE(screen->webView()->isHidden());
    EXPECT_TRUE(background->isHidden());

    // Once a page has shown, a failure changes nothing on screen.
    restarted.stop();
    auto watcher = NavigationWatcher::watch(screen->webView());
    script(*screen, "location.reload(); true");
    // Waiting for either outcome lets an unexpected success end the wait at once. The next line
    // then demands the failure.
    ASSERT_TRUE(waitFor([&] { return watcher->finished() + watcher->failed() > 0; })) << watcher->lastFailure();
    EXPECT_EQ(watcher->failed(), 1);
    EXPECT_FALSE(screen->webView()->isHidden());
    EXPECT_TRUE(background->isHidden());
}

// Opens one page from each of two origins, each answering with a cookie, and waits until that
// cookie appears in the process-wide storage.
TEST_F(WebViewControllerTest, CookiesThatPagesSetGoIntoTheSharedStorage)
{
    auto storage = NSHTTPCookieStorage::sharedHTTPCookieStorage();
    // The domain must equal the bare host, so a cookie stored with a leading dot, as the account
    // cookies are, would not match.
    auto stored = [&](const std::string& name, const std::string& host) {
        return std::ranges::any_of(storage->cookies(), [&](const std::shared_ptr<NSHTTPCookie>& cookie) {
            return cookie->name() == name && cookie->value() == "42" && cookie->domain() == host;
        });
    };
    // The maker's page and one of another origin, each setting a cookie of its own.
    const std::pair<std::string, std::string> pages[] = {
        { maker.httpsUrl(), "visit" },
        { "http://localhost:" + std::to_string(maker.httpPort()), "theme" },
    };
    for (const auto& [origin, name] : pages) {
        auto screen = QVWWebViewController::make();
        // The query is escaped once, so for the first page the server reads "visit=42; Path=/" as
        // the cookie to set.
        auto url = NSURL::URLWithString(origin + MakerServer::kControlPrefix + "/echo?setCookie=" + name + "%3D42%3B%20Path%3D%2F");
        screen->setUrl(url);
        navigation->pushViewController(screen, false);
        EXPECT_TRUE(waitFor([&] { return stored(name, *url->host()); })) << origin;
        // Back to the root alone, so the next origin starts without the earlier screen on the
        // stack.
        navigation->setViewControllers({ root }, false);
    }
}

// The maker's pages on a plain server of their own, as the web host, as a host application
// uses them: log in as one user, open data pages, delete the account cookies and log out, open
// another page, log in as the next user, open a data page. Each step checks what the process's
// storage holds, what the page's document sees and what the server received.
class AccountCookieTest : public WebViewControllerTest {
protected:
    using Cookies = std::vector<std::string>;

    void SetUp() override
    {
        WebViewControllerTest::SetUp();
        // Points the addresses built by QVWStaticUrlManager at this case's own server, so its step
        // and weight pages are the ones served below.
        QVServerHosts::shared().setHost(QVServerHosts::Kind::Web, pages.origin());
        for (const auto* path : { kStepPath, kWeightPath, kNotePath })
            pages.serve(path, kPage);
        // The first answer of the step page sets a cookie of the page's own.
        pages.serve(kStepPath, PageServer::Page { kPage, { { "Set-Cookie", "visit=1; Path=/" } }, 0 });
    }
    // The web host is set on a shared object that outlives the case, so it has to be cleared or
    // later cases would still build addresses on this server.
    void TearDown() override
    {
        WebViewControllerTest::TearDown();
        QVServerHosts::shared().setHost(QVServerHosts::Kind::Web, std::nullopt);
    }

    // Sets the account and nothing else. A case that changes the token under an open page has to
    // call setCookieWithURL itself to renew the cookies.
    static void logIn(const std::string& userId, const std::string& accessToken)
    {
        auto info = std::make_shared<QVBluetoothUIAccountInfo>();
        info->userId = userId;
        info->accessToken = accessToken;
        info->tenantName = "qvdemo";
        QVBluetoothUIUIConfig::defaultConfig().setAccountInfo(info);
    }

    // Shows the page, and returns once the cookies its responses set are stored.
    std::shared_ptr<QVWWebViewController> open(const std::string& url)
    {
        auto screen = QVWWebViewController::make();
        screen->setUrl(NSURL::URLWithString(url));
        navigation->pushViewController(screen, false);
        EXPECT_TRUE(waitFor([&] { return screen->hasLoadedInitialUrl(); })) << url;
        // Cookies reach the shared storage some time after the load has finished. Without this
        // wait, a check of stored() right after open() could run too early.
        EXPECT_TRUE(waitForCookieReports(*screen->webView()));
        return screen;
    }
    // Follows the host application's order: the cookies of the origin go first, while the account
    // is still set, and then the account is cleared.
    static void logOut(const std::string& origin)
    {
        QVWCookieManager::deleteCookieWithURL(*NSURL::URLWithString(origin + "/"));
        QVBluetoothUIUIConfig::defaultConfig().setAccountInfo(nullptr);
    }

    // "domain name=value" of each stored cookie (a domain cookie's domain starts with a dot).
    static Cookies stored()
    {
        Cookies cookies;
        for (const auto& cookie : NSHTTPCookieStorage::sharedHTTPCookieStorage()->cookies())
            cookies.push_back(cookie->domain() + " " + cookie->name() + "=" + cookie->value());
        std::ranges::sort(cookies);
        return cookies;
    }
    // Turns "userId=1001; accessToken=tokenA" into a sorted list with accessToken first, so the
    // order of cookies in a header or document does not matter. An empty text gives an empty list,
    // not a list with one empty entry.
    static Cookies split(const std::string& text)
    {
        Cookies cookies;
        for (auto& pair : componentsSeparatedByString(text, "; "))
            if (!pair.empty())
                cookies.push_back(pair);
        std::ranges::sort(cookies);
        return cookies;
    }
    // What the page's document saw when it started.
    static Cookies seenByPage(QVWWebViewController& screen)
    {
        auto seen = script(screen, "window.seenAtStart");
        // If the page's value is missing or is not a text, the marker is returned. An empty list
        // would pass for a page that saw no cookies.
        return seen && seen->is_string() ? split(seen->get<std::string>()) : Cookies { "(page not read)" };
    }
    // The Cookie header of the last request for the path.
    Cookies lastHeader(const std::string& path)
    {
        auto headers = pages.headerValues(path, "Cookie");
        // The marker keeps "no request came" apart from "a request came without cookies", which
        // gives an empty list.
        return headers.empty() ? Cookies { "(no request)" } : split(headers.back());
    }

    // The step and weight paths carry 0.0.1, the version used when no tenant configuration names
    // another, so they match what QVWStaticUrlManager builds here.
    static constexpr const char* kStepPath = "/step/0.0.1/home.html";
    static constexpr const char* kWeightPath = "/weight/0.0.1/perfect.html";
    static constexpr const char* kNotePath = "/note.html";
    // The script copies document.cookie once, as the document is read. Cookies that change
    // afterwards do not alter what seenByPage() reports for that load.
    static constexpr const char* kPage = "<title>page</title><script>window.seenAtStart = document.cookie;</script>";
    PageServer pages;
};

// Follows one login through two pages, a logout, a page without an account and a reload of an old
// screen, then logs in as another user. The screens stay on the stack throughout, so views made
// under the first account are still alive when the second one arrives.
TEST_F(AccountCookieTest, NoAccountOutlivesItsLogoutInAnyWebView)
{
    auto& urls = QVWStaticUrlManager::shareInstance();
    logIn("1001", "tokenA");
    const Cookies a { ".127.0.0.1 accessToken=tokenA", ".127.0.0.1 userId=1001" };
    const Cookies aSent { "accessToken=tokenA", "userId=1001" };
    // The step page's own cookie arrives with its first answer. The document therefore sees
    // visit=1 although the request before it carried only the two account cookies.
    const Cookies aWithVisit { "accessToken=tokenA", "userId=1001", "visit=1" };

    auto step = open(urls.stepDetailPageUrlStr());
    // Stops here if the address was built on another path, because the header checks look requests
    // up by path.
    ASSERT_EQ(step->webView()->URL()->path(), kStepPath);
    EXPECT_EQ(stored(), (Cookies { ".127.0.0.1 accessToken=tokenA", ".127.0.0.1 userId=1001", "127.0.0.1 visit=1" })) << "the page's own cookie is copied";
    EXPECT_EQ(seenByPage(*step), aWithVisit);
    EXPECT_EQ(lastHeader(kStepPath), aSent);

    auto weight = open(urls.weightPageUrlStr());
    ASSERT_EQ(weight->webView()->URL()->path(), kWeightPath);
    EXPECT_EQ(seenByPage(*weight), aWithVisit);
    // The second screen sends visit=1 as well, so a cookie set in one web view is shared with the
    // next.
    EXPECT_EQ(lastHeader(kWeightPath), aWithVisit);

    // Logging out, the host deletes the account cookies; the screens stay on the stack.
    pages.serve(kStepPath, kPage);
    // By now the step page is served without its Set-Cookie header. With it, the reload further
    // down would store visit=1 again and the empty lists could not hold.
    logOut(pages.origin());
    // The page's own visit cookie goes too, not just the two account cookies.
    EXPECT_EQ(stored(), Cookies {});

    // A page after the logout: nothing of the account, and nothing comes back with its response.
    auto note = open(pages.origin() + kNotePath);
    EXPECT_EQ(stored(), Cookies {});
    EXPECT_EQ(seenByPage(*note), Cookies {});
    EXPECT_EQ(lastHeader(kNotePath), Cookies {});
    // Nor in a later load of a view made while the account was in.
    std::size_t stepRequests = pages.headerValues(kStepPath, "Cookie").size();
    // Clearing the value first matters: the old document's text would otherwise satisfy the wait
    // below before the reload had happened.
    script(*step, "window.seenAtStart = undefined; location.reload(); true");
    // Two conditions are needed. The count shows that the server got a new request, and the text
    // shows that the new document has run its script.
    ASSERT_TRUE(waitFor([&] { return pages.headerValues(kStepPath, "Cookie").size() > stepRequests && script(*step, "typeof window.seenAtStart === 'string'") == Value(true); }));
    ASSERT_TRUE(waitForCookieReports(*step->webView()));
    EXPECT_EQ(seenByPage(*step), Cookies {});
    EXPECT_EQ(lastHeader(kStepPath), Cookies {});
    EXPECT_EQ(stored(), Cookies {});

    // The next user's page carries that user's values only.
    logIn("2002", "tokenC");
    auto next = open(urls.stepDetailPageUrlStr());
    // No visit=1 here, since the step page no longer sets it and the logout removed the earlier
    // one.
    EXPECT_EQ(stored(), (Cookies { ".127.0.0.1 accessToken=tokenC", ".127.0.0.1 userId=2002" }));
    EXPECT_EQ(seenByPage(*next), (Cookies { "accessToken=tokenC", "userId=2002" }));
    EXPECT_EQ(lastHeader(kStepPath), (Cookies { "accessToken=tokenC", "userId=2002" }));
}

// One user, another, then the first again, each logged out in between: every step's page, its
// request and the storage hold that step's account alone, and nothing after a logout.
TEST_F(AccountCookieTest, EachAccountInTurnSeesOnlyItsOwnCookies)
{
    auto& urls = QVWStaticUrlManager::shareInstance();
    struct Account {
        const char* userId;
        const char* accessToken;
    };
    // The first user returns with a new token, so a leftover tokenA under the same userId would
    // show up as a wrong value.
    const Account accounts[] = { { "1001", "tokenA" }, { "2002", "tokenB" }, { "1001", "tokenA2" } };
    std::vector<std::shared_ptr<QVWWebViewController>> screens;
    for (const auto& account : accounts) {
        const std::string user = std::string(account.userId) + "/" + account.accessToken;
        logIn(account.userId, account.accessToken);
        const Cookies sent { std::string("accessToken=") + account.accessToken, std::string("userId=") + account.userId };
        Cookies withVisit = sent;
        // The list stays sorted without another sort, because visit comes after userId. The
        // comparisons rely on that order.
        withVisit.push_back("visit=1");
        // The step page sets its own cookie at each first answer.
        pages.serve(kStepPath, PageServer::Page { kPage, { { "Set-Cookie", "visit=1; Path=/" } }, 0 });
        auto step = open(urls.stepDetailPageUrlStr());
        EXPECT_EQ(stored(), (Cookies { std::string(".127.0.0.1 accessToken=") + account.accessToken, std::string(".127.0.0.1 userId=") + account.userId, "127.0.0.1 visit=1" })) << user;
        EXPECT_EQ(seenByPage(*step), withVisit) << user;
        EXPECT_EQ(lastHeader(kStepPath), sent) << user;
        auto weight = open(urls.weightPageUrlStr());
        EXPECT_EQ(seenByPage(*weight), withVisit) << user;
        EXPECT_EQ(lastHeader(kWeightPath), withVisit) << user;
        // Keeps the step screens for the reloads after the loop, when no account is logged in any
        // more.
        screens.push_back(step);

        // Drops the Set-Cookie header before the logout, so that later reloads of this path bring
        // no cookie back. The next round puts the header on again.
        pages.serve(kStepPath, kPage);
        logOut(pages.origin());
        auto note = open(pages.origin() + kNotePath);
        EXPECT_EQ(stored(), Cookies {}) << user;
        EXPECT_EQ(seenByPage(*note), Cookies {}) << user;
        EXPECT_EQ(lastHeader(kNotePath), Cookies {}) << user;
    }
    // The screens of earlier accounts, still on the stack, reload with nothing of theirs.
    for (const auto& step : screens) {
        // Requests for this path add up over all rounds, so the wait compares with the count taken
        // just before this reload.
        std::size_t requests = pages.headerValues(kStepPath, "Cookie").size();
        script(*step, "window.seenAtStart = undefined; location.reload(); true");
        ASSERT_TRUE(waitFor([&] { return pages.headerValues(kStepPath, "Cookie").size() > requests && script(*step, "typeof window.seenAtStart === 'string'") == Value(true); }));
        EXPECT_EQ(seenByPage(*step), Cookies {});
        EXPECT_EQ(lastHeader(kStepPath), Cookies {});
    }
    ASSERT_TRUE(waitForCookieReports(*screens.front()->webView()));
    EXPECT_EQ(stored(), Cookies {});
}

// A data page moves on by itself, through a redirect that sets a cookie, to a page the server
// answers slowly; the token is renewed while it waits. No copy of the old token is left in the
// storage, the next page's document or any later request, and both pages' cookies are stored.
TEST_F(AccountCookieTest, ATokenRenewedDuringASlowNavigationLeavesNoCopyOfTheOld)
{
    auto& urls = QVWStaticUrlManager::shareInstance();
    logIn("1001", "tok-3");
    auto step = open(urls.stepDetailPageUrlStr());
    // The redirect sets a cookie as well, which has to be part of the very next request, the one
    // for /slow.
    pages.serve("/hop", PageServer::Page { "", { { "Location", "/slow" }, { "Set-Cookie", "hop=1; Path=/" } }, 0, 302 });
    // The delay keeps the answer back long enough for the token to be renewed while the request is
    // pending.
    pages.serve("/slow", PageServer::Page { kPage, { { "Set-Cookie", "pageSet=42; Path=/" } }, 1500 });
    auto watcher = NavigationWatcher::watch(step->webView());
    script(*step, "location.href = '/hop'; true");
    // The server now holds the request with the old token. Renewing it earlier could let the new
    // token into this request, and the case would miss the moment it is about.
    ASSERT_TRUE(waitFor([&] { return pages.headerValues("/slow", "Cookie").size() == 1; }));
    EXPECT_EQ(split(pages.headerValues("/slow", "Cookie").front()), (Cookies { "accessToken=tok-3", "hop=1", "userId=1001", "visit=1" }));

    logIn("1001", "tok-4");
    // Writes the new account values over the old cookies while the page is still waiting for its
    // answer.
    QVWCookieManager::setCookieWithURL(*NSURL::URLWithString(pages.origin() + "/"));
    ASSERT_TRUE(waitFor([&] { return watcher->finished() + watcher->failed() > 0; }));
    EXPECT_EQ(watcher->failed(), 0) << watcher->lastFailure();
    ASSERT_TRUE(waitForCookieReports(*step->webView()));
    EXPECT_EQ(stored(), (Cookies { ".127.0.0.1 accessToken=tok-4", ".127.0.0.1 userId=1001", "127.0.0.1 hop=1", "127.0.0.1 pageSet=42", "127.0.0.1 visit=1" }));
    // The request went out with tok-3, but the document starts only after the answer and so reads
    // tok-4.
    EXPECT_EQ(seenByPage(*step), (Cookies { "accessToken=tok-4", "hop=1", "pageSet=42", "userId=1001", "visit=1" }));
    // What the shared session sends the maker's host.
    auto header = componentsSeparatedByString(QVWCookieManager::readCurrentCookie(pages.url(kNotePath)), ";");
    // The text was split at a bare semicolon, unlike in split(). A space after the separator would
    // stay on the pieces and fail the comparison.
    std::ranges::sort(header);
    EXPECT_EQ(header, (Cookies { "accessToken=tok-4", "hop=1", "pageSet=42", "userId=1001", "visit=1" }));

    // The page's next navigation and a new screen carry the new token only.
    watcher.reset();
    script(*step, "location.href = '/note.html'; true");
    // This case has not asked for the note page before, so the first recorded request is the one
    // the script caused.
    ASSERT_TRUE(waitFor([&] { return !pages.headerValues(kNotePath, "Cookie").empty(); }));
    EXPECT_EQ(lastHeader(kNotePath), (Cookies { "accessToken=tok-4", "hop=1", "pageSet=42", "userId=1001", "visit=1" }));
    auto weight = open(urls.weightPageUrlStr());
    EXPECT_EQ(lastHeader(kWeightPath), (Cookies { "accessToken=tok-4", "hop=1", "pageSet=42", "userId=1001", "visit=1" }));
    EXPECT_EQ(seenByPage(*weight), (Cookies { "accessToken=tok-4", "hop=1", "pageSet=42", "userId=1001", "visit=1" }));
}

// Covers a single alert, a loop of alerts, an alert after the earlier one was cancelled, and a
// very long message. Each part first empties the alert stack, except the loop, which has to meet a
// dialog that is still open.
TEST_F(WebViewControllerTest, AJavaScriptAlertShowsTheAlertDialog)
{
    auto screen = openScreen(pageUrl("weight"));
    ASSERT_TRUE(screen);
    // The page goes on at once, before the dialog's button is tapped.
    EXPECT_EQ(script(*screen, "alert('Weight saved'); 'after'"), Value("after"));
    ASSERT_TRUE(waitFor([] { return TKAlertManager::visibleAlert() != nullptr; }, 3));
    auto alert = TKAlertManager::visibleAlert();
    ASSERT_TRUE(alert->messageView());
    EXPECT_EQ(alert->messageView()->text(), "Weight saved");
    EXPECT_EQ(alertButtonTitles(*alert), (std::vector<std::string> { text("dialog_qq_yes") }));
    render(*screen, "web-alert");
    renderAlert("web-alert-dialog");

    // A page that alerts in a loop gets one dialog at a time, not a stack the user cannot leave.
    EXPECT_EQ(script(*screen, "for (var i = 0; i < 50; i++) alert('again ' + i); 'looped'"), Value("looped"));
    EXPECT_EQ(TKAlertManager::alertSheetStack().size(), 1u);
    // The dialog is still the same object, so the fifty later alerts neither replaced it nor
    // waited behind it.
    EXPECT_EQ(TKAlertManager::visibleAlert(), alert);
    TKAlertManager::cancelAllAlertsAnimated(false);
    // Even when cancelled without animation, the dialogs are given time to leave. A dialog still
    // on the stack would swallow the next alert.
    ASSERT_TRUE(waitFor([] { return TKAlertManager::alertSheetStack().empty(); }, 3));
    EXPECT_EQ(script(*screen, "alert('Next'); 'after'"), Value("after"));
    ASSERT_TRUE(waitFor([] { return TKAlertManager::visibleAlert() != nullptr; }, 3));
    EXPECT_EQ(TKAlertManager::visibleAlert()->messageView()->text(), "Next");

    // A message of megabytes, which would keep the host laying it out for seconds, shows its start.
    TKAlertManager::cancelAllAlertsAnimated(false);
    ASSERT_TRUE(waitFor([] { return TKAlertManager::alertSheetStack().empty(); }, 3));
    EXPECT_EQ(script(*screen, "alert('中文 '.repeat(250000)); 'after'"), Value("after"));
    ASSERT_TRUE(waitFor([] { return TKAlertManager::visibleAlert() != nullptr; }, 3));
    std::string shown = TKAlertManager::visibleAlert()->messageView()->text().value_or("");
    // The limit counts bytes of the message and leaves out the ellipsis, which adds three in
    // UTF-8. The message sent has 7 bytes repeated 250000 times, or 1750000 bytes.
    EXPECT_LE(shown.size(), QVWWebViewController::kMaxAlertMessageBytes + std::string("…").size());
    EXPECT_TRUE(shown.starts_with("中文 中文 ")) << shown.substr(0, 40);
    EXPECT_TRUE(shown.ends_with("…"));
}

// The page asks to be closed after the next push. The screen is then taken out from under the new
// controller, and the page is told through the handler it named.
TEST_F(WebViewControllerTest, AScreenThatClosesAfterPushLeavesTheStackAndReportsItsClose)
{
    auto screen = openScreen(pageUrl("step"));
    ASSERT_TRUE(screen);
    // This names the handler in the page that receives the screen's events. The script below
    // registers a function under the same name, or the close would go unheard.
    screen->setAppWebViewEventDelegate("pageClosed");
    script(*screen, "QVJavascriptBridge.registerHandler('pageClosed', function (data) { window.closedWith = data; }); true");
    callNative(*screen, "push", "pushViewController", R"({"viewType": "noRouteHere", "shouldCloseWebViewControllerAfterPush": true})");
    // No route exists for this view type, so the reply is -1. The closing flag sent with the call
    // takes effect all the same, as the next line checks.
    ASSERT_TRUE(waitFor([&] { return replyOf(*screen, "push") == replyWithCode(-1); }));
    EXPECT_TRUE(screen->killSelfWhenDisappear());

    auto next = UIViewController::make();
    navigation->pushViewController(next, false);
    // The push makes three controllers. The count falls back to two once the closing screen has
    // been removed, which happens after the push.
    ASSERT_TRUE(waitFor([&] { return navigation->viewControllers().size() == 2; }, 3));
    EXPECT_EQ(navigation->viewControllers(), (std::vector<std::shared_ptr<UIViewController>> { root, next }));
    EXPECT_TRUE(pageReaches(*screen, "window.closedWith === 1"));
    EXPECT_TRUE(screen->appWebViewEventDelegate());
    // The handler name is still set when the page hears of the close and is cleared only later, so
    // this check has to wait.
    EXPECT_TRUE(waitFor([&] { return !screen->appWebViewEventDelegate(); }, 3));
}

TEST_F(WebViewControllerTest, TheShowUrlContentRouteOpensPagesInNewScreens)
{
    QVWWebViewController::registerRoutes();
    // The page's address is escaped down to letters and digits, so its own colon, slashes and any
    // query marks cannot be read as part of the outer address.
    auto routeUrl = "ruzodorede://web?notitlebar=true&url=" + stringByAddingPercentEncodingWithAllowedCharacters(pageUrl("sleep"), NSCharacterSet::alphanumericCharacterSet()).value();
    QVWRouter::openURL("ruzodorede://showUrlContent", Value { { "url", routeUrl } }, nullptr);
    // A plain pointer is enough here because the navigation stack keeps the screen alive for the
    // rest of the case.
    auto* screen = dynamic_cast<QVWWebViewController*>(navigation->topViewController());
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->url()->absoluteString(), pageUrl("sleep"));
    EXPECT_TRUE(screen->selectedNavigationBarConfig()->isNavigationBarHidden);
    EXPECT_EQ(screen->selectedNavigationBarConfig()->topPadding, 0);
    EXPECT_TRUE(screen->selectedNavigationBarConfig()->barLineHidden);
    EXPECT_TRUE(screen->hidesBottomBarWhenPushed());
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    // The page's own bar calls come later; the padding stays.
    EXPECT_TRUE(pageReaches(*screen, "!!window.qvPage && qvPage.setUpDone"));
    // The layout is brought up to date after the page has finished its own set-up, so the frame
    // shows whether a bar call moved the web view down.
    window->layoutIfNeeded();
    EXPECT_EQ(screen->webView()->frame().origin.y, 0);

    // Another host of the app scheme opens nothing.
    QVWRouter::openURL("ruzodorede://showUrlContent", Value { { "url", "ruzodorede://other?url=https%3A%2F%2F127.0.0.1" } }, nullptr);
    EXPECT_EQ(navigation->topViewController(), screen);

    // A web address opens as it is, with the caller's title and way back.
    QVWRouter::openURL("ruzodorede://showUrlContent", Value { { "url", pageUrl("weight") }, { "title", "Weight" }, { "shouldPopToRootView", true } }, nullptr);
    auto* weight = dynamic_cast<QVWWebViewController*>(navigation->topViewController());
    // The cast alone would also succeed on the earlier screen, so the case checks that a new one
    // was pushed.
    ASSERT_TRUE(weight && weight != screen);
    EXPECT_EQ(weight->url()->absoluteString(), pageUrl("weight"));
    EXPECT_EQ(weight->titleView()->title(), "Weight");
    EXPECT_TRUE(weight->shouldPopToRootView());
}

// Puts a picture into a loaded page, presses it long enough to bring up the screen's menu, and
// picks an option by its title. Each helper waits for its step to finish, because the menu slides
// in and out.
class LongPressTest : public WebScreenTest {
protected:
    // A picture at the page's top left corner, 200 x 200, loaded.
    void putPicture(QVWWebViewController& screen, const std::string& src)
    {
        // Any earlier test picture is removed first, so the id stays unique and the wait below
        // looks at the new one.
        script(screen, "var old = document.getElementById('testPicture'); if (old) old.remove();"
                       "var img = document.createElement('img'); img.id = 'testPicture'; img.src = '" + src + "';"
                       "img.style.cssText = 'position:fixed;left:0;top:0;width:200px;height:200px;z-index:10';"
                       "document.body.appendChild(img); true");
        // An image that failed to load also counts as complete, but its natural width is 0. Both
        // conditions together mean that the picture is really there.
        ASSERT_TRUE(pageReaches(screen, "document.getElementById('testPicture').complete && document.getElementById('testPicture').naturalWidth > 0"));
    }

    // Looks only at direct subviews of the screen's view and gives null when no menu is up, so it
    // serves both to wait for the menu and to see it gone.
    static std::shared_ptr<QVWActionSheet> sheetOn(QVWWebViewController& screen)
    {
        for (const auto& view : screen.view()->subviews())
            if (auto sheet = std::dynamic_pointer_cast<QVWActionSheet>(view))
                return sheet;
        return nullptr;
    }

    // The menu's option titles, then its cancel title.
    static std::vector<std::string> titlesOf(const QVWActionSheet& sheet)
    {
        std::vector<std::string> titles;
        for (const auto& title : sheet.otherButtonTitles())
            titles.push_back(title->string());
        titles.push_back(sheet.cancleButtonTitle()->string());
        return titles;
    }

    std::shared_ptr<QVWActionSheet> pressPicture(QVWWebViewController& screen)
    {
        // The page's wait indicator has faded out and left.
        EXPECT_TRUE(waitFor([&] { return !showsHUD(*screen.view()); }, 3));
        window->layoutIfNeeded();
        // The point (100, 100) is the middle of the 200 x 200 picture, converted to window
        // coordinates for the touch.
        CGPoint point = screen.webView()->convertPointToView(CGPointMake(100, 100), nullptr);
        // Holding 0.2 beyond the required duration keeps the press from ending right at the
        // threshold.
        EXPECT_TRUE(TouchInjector::longPressAtPoint(point, QVWWebViewController::kLongPressDuration + 0.2));
        EXPECT_TRUE(waitFor([&] { return sheetOn(screen) != nullptr; }, 5));
        // Its rows take touches once it has slid in.
        EXPECT_TRUE(waitFor(nothingMoves));
        window->layoutIfNeeded();
        // Null if no menu came up, so callers assert on the result before using it.
        return sheetOn(screen);
    }

    void tapOption(QVWActionSheet& sheet, const std::string& title)
    {
        auto titles = titlesOf(sheet);
        auto found = std::find(titles.begin(), titles.end(), title);
        ASSERT_NE(found, titles.end() - 1) << title;
        // An option's place in the titles is its row in the only section used: with a QR code in
        // the picture, pic_qrcode is at index 1 and so in row 1.
        auto cell = sheet.tableView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(found - titles.begin(), 0));
        ASSERT_TRUE(cell);
        ASSERT_TRUE(TouchInjector::tapView(*cell));
        // The choice is taken as the sheet starts to leave.
        EXPECT_TRUE(waitFor([&] { return !sheet.isShowing(); }));
    }
};

TEST_F(LongPressTest, AQRCodeLinkOpensInANewWebScreen)
{
    auto screen = openScreen(pageUrl("step"));
    ASSERT_TRUE(screen);
    auto link = pageUrl("sleep");
    // The link becomes the text of the QR picture. It is escaped in full so that the server reads
    // it as one parameter.
    putPicture(*screen, maker.httpsUrl() + "/icons/qr.png?text=" + stringByAddingPercentEncodingWithAllowedCharacters(link, NSCharacterSet::alphanumericCharacterSet()).value());
    auto menu = pressPicture(*screen);
    ASSERT_TRUE(menu);
    EXPECT_EQ(titlesOf(*menu), (std::vector<std::string> { text("pic_download"), text("pic_qrcode"), text("cancel") }));
    // The code has already been read when the menu is up, since the menu offers its second option
    // only if there is one.
    EXPECT_EQ(screen->qrCode(), link);
    render(*screen, "web-image-menu");

    tapOption(*menu, text("pic_qrcode"));
    // Three controllers are the root, the pressed page and the page opened from the code.
    ASSERT_TRUE(waitFor([&] { return navigation->viewControllers().size() == 3; }, 3));
    auto* opened = dynamic_cast<QVWWebViewController*>(navigation->topViewController());
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->url()->absoluteString(), link);
    EXPECT_TRUE(pageReaches(*opened, "!!window.qvPage && qvPage.name === 'sleep' && qvPage.bridge"));
}

TEST_F(LongPressTest, APictureWithoutACodeCanOnlyBeSaved)
{
    auto screen = openScreen(pageUrl("step"));
    ASSERT_TRUE(screen);
    putPicture(*screen, maker.httpsUrl() + "/icons/2f7cf6.png");
    auto menu = pressPicture(*screen);
    ASSERT_TRUE(menu);
    EXPECT_EQ(titlesOf(*menu), (std::vector<std::string> { text("pic_download"), text("cancel") }));
    EXPECT_FALSE(screen->qrCode());

    // The album may already hold pictures, so the case checks for one more than before and not for
    // a fixed number.
    auto saved = UIPhotoAlbum::savedImagePaths().size();
    tapOption(*menu, text("pic_download"));
    ASSERT_TRUE(waitFor([&] { return UIPhotoAlbum::savedImagePaths().size() == saved + 1; }, 5));
    EXPECT_TRUE(waitFor([&] { return showsText(*screen->view(), text("hint_qrcode_save_success")); }, 3));
    EXPECT_TRUE(waitFor([&] { return !sheetOn(*screen); }, 3));

    // A QR text that is no link is reported as a failure.
    putPicture(*screen, maker.httpsUrl() + "/icons/qr.png?text=hello");
    // The code "hello" can be read, so the menu offers the option. Only opening it fails, and the
    // stack stays at two controllers.
    menu = pressPicture(*screen);
    ASSERT_TRUE(menu);
    tapOption(*menu, text("pic_qrcode"));
    EXPECT_TRUE(waitFor([&] { return showsText(*screen->view(), text("common_failed")); }, 3));
    EXPECT_EQ(navigation->viewControllers().size(), 2u);
}

// Each case sets the framework's language before opening the page. The second address has a query
// and a fragment that must survive, and the third names uk itself, which wins over the configured
// ru.
TEST_F(WebViewControllerTest, MakerPagesSpeakTheFrameworksLanguageUnlessTheirAddressNamesOne)
{
    struct LanguageCase {
        const char* configured;
        std::string url;
        const char* spoken;
    };
    const LanguageCase cases[] = {
        { "ko", pageUrl("step"), "ko" },
        { "zh-Hant", pageUrl("sleep") + "?userId=1#top", "zh-Hant" },
        { "ru", pageUrl("step") + "?lang=uk", "uk" },
    };
    for (const auto& c : cases) {
        QVBluetoothUIUIConfig::defaultConfig().setLanguageCode(c.configured);
        auto screen = openScreen(c.url);
        ASSERT_TRUE(screen);
        EXPECT_TRUE(pageReaches(*screen, std::string("qvPage.language === '") + c.spoken + "'")) << c.url << ": " << script(*screen, "qvPage.language")->dump();
        // The screen keeps the address exactly as given, so the language reaches the page without
        // changing url().
        EXPECT_EQ(screen->url()->absoluteString(), c.url);
        navigation->setViewControllers({ root }, false);
    }
    // The configuration is shared, so the language is set to English again for whatever runs next
    // in the process.
    QVBluetoothUIUIConfig::defaultConfig().setLanguageCode("en");
}

} // namespace
