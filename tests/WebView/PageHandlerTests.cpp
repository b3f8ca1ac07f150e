/*
 * Calls the native handlers from a real page in a web screen and checks both the reply the page
 * gets and the effect on the bar, the router or the application. A table gives each call its
 * argument and expected reply; callAll sends a whole batch, waits for one extra call that is sure
 * to be answered, then compares the replies by tag. Calls in a batch share one screen, so what an
 * earlier call set is still there for the later ones and for the checks that follow.
 */
#include "WebScreenFixture.h"

#include "QVBluetoothUIKit/BaseView/QVWCustomBarButtonView.h"
#include "QVBluetoothUIKit/BaseView/WDTitleView.h"
#include "Router/QVWRouter.h"
#include "uikit/TouchInjector.h"
#include "uikit/UIBarButtonItem.h"
#include "uikit/UIButton.h"
#include "uikit/UINavigationItem.h"

namespace {

// The tag is the key under which a reply is looked up, so it must be unique among the calls made
// on one screen, or one case would read another's answer.
struct HandlerCase {
    const char* tag;
    const char* name;
    // Script text placed in the page's call, not just JSON: the flood test passes the name of a
    // page variable here.
    const char* data;
    // The reply as JSON text; "none" when the page is never answered.
    const char* reply;
};

// expectedReply tells these three apart by address, so a row has to use the constant itself, not a
// literal with the same text. Any other reply is parsed as JSON, as with the "true" of the
// settings row.
constexpr const char* kSuccess = "success";
constexpr const char* kFailure = "failure";
constexpr const char* kNone = "none";

// Every handler with good and bad data, in one page session. A JSON bool counts as a number.
const HandlerCase kCases[] = {
    { "title", "setNavigationBarTitle", R"({"title": "Steps today", "subTitle": "Dec 12"})", kSuccess },
    { "title-null", "setNavigationBarTitle", "null", kFailure },
    { "title-text", "setNavigationBarTitle", R"("Steps")", kFailure },
    { "title-empty", "setNavigationBarTitle", "{}", kSuccess },
    { "color", "setNavigationBarColor", R"({"red": 255, "green": 128, "blue": 0, "alpha": 255})", kSuccess },
    { "color-list", "setNavigationBarColor", "[1, 2]", kFailure },
    { "padding-text", "setWebViewTopPadding", R"("100")", kFailure },
    { "line", "setBarLineHidden", "false", kSuccess },
    { "line-dict", "setBarLineHidden", "{}", kFailure },
    { "tint", "setNavigationBarTintColorType", "1", kSuccess },
    { "tint-3", "setNavigationBarTintColorType", "3", kFailure },
    { "tint-text", "setNavigationBarTintColorType", R"("1")", kFailure },
    { "config", "setNavigationBarConfig",
        R"({"title": "Configured", "tintColorType": 2, "titleLeftImage": "", "titleCallback": [{"callbackHandlerName": "titleMiddleClickHandler"}, 7]})",
        kSuccess },
    { "config-number", "setNavigationBarConfig", "5", kFailure },
    { "buttons", "setNavigationBarButtons",
        R"([{"buttonId": "b1", "title": "first", "callbackHandlerName": "pageButtonTapped"},
            {"buttonId": "b2", "title": "second", "callbackHandlerName": "pageButtonTapped"},
            {"buttonId": "b3", "title": "third", "callbackHandlerName": "pageButtonTapped"}])",
        kSuccess },
    { "buttons-empty", "setNavigationBarButtons", "[]", kNone },
    { "buttons-dict", "setNavigationBarButtons", "{}", kFailure },
    { "push-route", "pushViewController", R"({"viewType": "webTestRoute", "data": {"page": "step"}})", kSuccess },
    { "push-ecg-empty", "pushViewController", R"({"viewType": "showEcgDetailsView", "data": {"webUrl": ""}})", kFailure },
    { "push-ecg", "pushViewController", R"({"viewType": "showEcgDetailsView", "data": {"webUrl": "https://x"}})", kNone },
    { "push-realtime", "pushViewController", R"({"viewType": "showEcgRealTimeView"})", kNone },
    { "push-music", "pushViewController", R"({"viewType": "showHelpSleepMusicPlayView"})", kNone },
    { "push-unknown", "pushViewController", R"({"viewType": "noSuchView"})", kFailure },
    { "push-text", "pushViewController", R"("webTestRoute")", kFailure },
    { "open", "openThirdWebsite", R"("https://example.com/help")", kSuccess },
    { "open-refused", "openThirdWebsite", R"("mailto:help@example.com")", kFailure },
    { "open-number", "openThirdWebsite", "5", kFailure },
    { "hud-1", "hudLoading", "1", kNone },
    { "hud-0", "hudLoading", "0", kNone },
    { "hud-2", "hudLoading", "2", kFailure },
    { "hud-text", "hudLoading", R"("1")", kFailure },
    { "show", "showLoading", "null", kNone },
    { "hide", "hideLoading", "null", kNone },
    { "permission", "checkPermissionStatus", "1", kNone },
    { "permission-text", "checkPermissionStatus", R"("camera")", kFailure },
    { "settings", "jumpToPermissionSetting", "1", "true" },
    { "settings-0", "jumpToPermissionSetting", "0", "false" },
    { "settings-text", "jumpToPermissionSetting", R"("1")", kFailure },
    { "bounces", "closeWebViewBounces", R"({"isBounces": true})", kSuccess },
    { "bounces-bool", "closeWebViewBounces", "true", kFailure },
    { "mini-no-route", "jumpWXMiniProgram", R"({"appId": "wx1"})", kNone },
    { "mini-text", "jumpWXMiniProgram", R"("wx1")", kFailure },
};

// Turns the reply column into the value replyOf should give: code 1 for success and code -1 for
// failure.
Value expectedReply(const char* reply)
{
    if (reply == kSuccess)
        return WebScreenTest::replyWithCode(1);
    if (reply == kFailure)
        return WebScreenTest::replyWithCode(-1);
    // Has to equal what replyOf gives for a tag that has no reply yet.
    if (reply == kNone)
        return Value("absent");
    // The parse result is dereferenced unchecked, so the text in the table must be valid JSON.
    return *parseJSON(reply);
}

// The one row of buttons the page put in the bar; null when the bar holds anything else.
std::shared_ptr<QVWCustomBarButtonView> barButtonRow(QVWWebViewController& screen)
{
    // The size test comes first because front() on an empty list is undefined; the cast then gives
    // null for a custom view of another type.
    auto items = screen.navigationItem()->rightBarButtonItems();
    return items.size() == 1 ? std::dynamic_pointer_cast<QVWCustomBarButtonView>(items.front()->customView()) : nullptr;
}

using Titles = std::vector<std::optional<std::string>>;

Titles titlesOf(const QVWCustomBarButtonView& row)
{
    // Titles stay optional because a button made from a picture alone may have none.
    Titles titles;
    for (const auto& item : row.items())
        titles.push_back(item->title());
    return titles;
}

class PageHandlerTest : public WebScreenTest {
protected:
    // Calls each case from the page, then waits for a last call that always replies: the
    // replies come back in order, so every earlier one that was coming has come.
    void callAll(QVWWebViewController& screen, const std::vector<HandlerCase>& cases)
    {
        // Sends the whole batch before waiting for anything, so the wait is paid once and not per
        // case.
        for (const auto& handlerCase : cases)
            callNative(screen, handlerCase.tag, handlerCase.name, handlerCase.data);
        // The number gives each batch its own tag: with a fixed one, a second batch on the same
        // screen would find the first one's reply and stop waiting too early.
        std::string sentinel = "sentinel-" + std::to_string(++m_sentinels);
        // Null is no permission number, so this is refused with -1 straight away, unlike a valid
        // number, which gets no reply in the table.
        callNative(screen, sentinel, "checkPermissionStatus", "null");
        // A timeout here leaves callAll alone and skips the comparisons below; the calling test
        // carries on.
        ASSERT_TRUE(waitFor([&] { return replyOf(screen, sentinel) == replyWithCode(-1); }));
        for (const auto& handlerCase : cases)
            EXPECT_EQ(replyOf(screen, handlerCase.tag), expectedReply(handlerCase.reply)) << handlerCase.tag << " " << handlerCase.name;
    }

    int m_sentinels { 0 };
};

TEST_F(PageHandlerTest, EachHandlerAnswersThePageAsItsTableSaysAndDoesItsPart)
{
    std::optional<Value> routed;
    // Registered before the calls, since the push-route row succeeds only if its viewType has a
    // route by then; noSuchView has none and fails.
    QVWRouter::registerURLPattern("ruzodorede://webTestRoute", [&](const QVWRouterParameters& parameters) { routed = parameters.userInfo; });
    UIApplication::sharedApplication().setCanOpenURL("https", true);
    UIApplication::sharedApplication().setCanOpenURL(UIApplicationOpenSettingsURLString, true);
    auto screen = openScreen(pageUrl("step"));
    ASSERT_TRUE(screen);

    // Row order matters: the tint row sets 1 and the later config row sets 2, so the checks below
    // expect 2.
    callAll(*screen, std::vector<HandlerCase>(std::begin(kCases), std::end(kCases)));

    // The bar as the page left it.
    EXPECT_EQ(screen->titleView()->title(), "Configured");
    // The config row names no subtitle, so the one from the first title row is still there; the
    // empty title dictionary in between did not clear it either.
    EXPECT_EQ(screen->titleView()->subTitle(), "Dec 12");
    EXPECT_EQ(screen->selectedNavigationBarConfig()->tintColorType, 2u);
    // Set by the line row and left alone by the config row, which does not mention it.
    EXPECT_FALSE(screen->selectedNavigationBarConfig()->barLineHidden);
    EXPECT_TRUE(screen->webView()->scrollView()->bounces());
    EXPECT_EQ(screen->titleView()->leftImageURL(), "");
    // The page's first button ends up rightmost.
    auto row = barButtonRow(*screen);
    ASSERT_TRUE(row);
    // The empty list and the dictionary sent after these buttons have not removed them.
    EXPECT_EQ(titlesOf(*row), (Titles { "third", "second", "first" }));
    window->layoutIfNeeded();
    // Index 1 is "second", so the page must record b2, and just once.
    ASSERT_TRUE(TouchInjector::tapView(*row->items()[1]->button()));
    EXPECT_TRUE(pageReaches(*screen, "qvPage.buttons.length === 1 && qvPage.buttons[0] === 'b2'"));
    // A tap on the title calls the title handler the page named.
    script(*screen, "QVJavascriptBridge.registerHandler('titleMiddleClickHandler', function () { window.titleTapped = true; }); true");
    // layoutIfNeeded only lays out views marked for it, and the label needs its final frame before
    // a touch can land on it.
    screen->titleView()->setNeedsLayout();
    window->layoutIfNeeded();
    ASSERT_TRUE(TouchInjector::tapView(*screen->titleView()->titleLabel()));
    EXPECT_TRUE(pageReaches(*screen, "window.titleTapped === true"));

    // What reached the router and the application.
    ASSERT_TRUE(routed);
    // The route receives just the "data" part, without the viewType.
    EXPECT_EQ(*routed, (Value { { "page", "step" } }));
    // The exact list also shows what was not opened: the mailto address, the number and the
    // settings call with 0 leave no entry.
    EXPECT_EQ(UIApplication::sharedApplication().openedURLs(), (std::vector<std::string> { "https://example.com/help", UIApplicationOpenSettingsURLString }));

    // The mini-program route belongs to the host; once it has one, the page is answered.
    std::optional<Value> miniProgram;
    QVWRouter::registerURLPattern("ruzodorede://jumpWXMiniProgram", [&](const QVWRouterParameters& parameters) { miniProgram = parameters.userInfo; });
    callAll(*screen, { { "mini", "jumpWXMiniProgram", R"({"appId": "wx1"})", kSuccess } });
    // Unlike pushViewController, this handler passes on the page's whole dictionary.
    EXPECT_EQ(miniProgram, (Value { { "appId", "wx1" } }));
}

TEST_F(PageHandlerTest, TopPaddingMovesThePageAndTheDefaultBringsItBack)
{
    auto screen = openScreen(pageUrl("sleep"));
    ASSERT_TRUE(screen);
    window->layoutIfNeeded();
    // The position before the page asks for anything, and the one that "back" and "home" return
    // to.
    EXPECT_EQ(screen->webView()->frame().origin.y, 64);

    callAll(*screen, { { "down", "setWebViewTopPadding", "120", kSuccess } });
    window->layoutIfNeeded();
    EXPECT_EQ(screen->webView()->frame().origin.y, 120);

    callAll(*screen, { { "back", "setWebViewTopPadding", "64", kSuccess } });
    window->layoutIfNeeded();
    EXPECT_EQ(screen->webView()->frame().origin.y, 64);

    // A padding that makes the page a million points tall leaves the host and the page running.
    callAll(*screen, { { "far-up", "setWebViewTopPadding", "-1000000", kSuccess } });
    window->layoutIfNeeded();
    // The bottom edge stays at the screen's 667 while the top moves up, so the height is 667 +
    // 1000000 = 1000667.
    EXPECT_GT(screen->webView()->frame().size.height, 1000000);
    // The page learns its new size some time after the native layout, hence the wait. It need only
    // exceed the screen's height; the exact figure is left open.
    EXPECT_TRUE(waitFor([&] { return script(*screen, "window.innerHeight > 667") == Value(true); }, 5));
    callAll(*screen, { { "home", "setWebViewTopPadding", "64", kSuccess } });
    window->layoutIfNeeded();
    // Back to 603, which also proves that the page still runs script after the huge size.
    EXPECT_TRUE(waitFor([&] { return script(*screen, "window.innerHeight") == Value(667 - 64); }, 5));
}

TEST_F(PageHandlerTest, APageOfCountlessButtonsGetsTheFirstOnesABarHolds)
{
    auto screen = openScreen(pageUrl("step"));
    ASSERT_TRUE(screen);
    // Each button is a native view: a list of a few hundred kilobytes would otherwise cost
    // the host seconds and gigabytes.
    script(*screen, "window.flood = []; for (var i = 0; i < 20000; i++) flood.push({ buttonId: 'b' + i, title: 'b' + i }); true");
    callAll(*screen, { { "flood", "setNavigationBarButtons", "flood", kSuccess } });
    Titles expected;
    // The test happens before the decrement, so the body sees the maximum minus 1 down to 0 and
    // the unsigned index never wraps inside it. With a maximum of 3 this gives b2, b1, b0: the
    // first buttons of the list, in reversed order.
    for (std::size_t i = QVWWebViewController::kMaxNavigationBarButtons; i-- > 0;)
        expected.push_back("b" + std::to_string(i));
    auto row = barButtonRow(*screen);
    ASSERT_TRUE(row);
    EXPECT_EQ(titlesOf(*row), expected);
}

TEST_F(PageHandlerTest, ColourIsShownButNotKeptAndATitleShowsAHiddenBarAgain)
{
    auto screen = openScreen(pageUrl("heartRate"));
    ASSERT_TRUE(screen);
    callAll(*screen, { { "hide", "setNavigationBarConfig", R"({"navigationBarHidden": 1})", kSuccess } });
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    // The title dictionary says nothing about hiding, and that alone is enough to bring the bar
    // back.
    callAll(*screen, { { "title", "setNavigationBarTitle", R"({"title": "Heart"})", kSuccess } });
    EXPECT_FALSE(navigation->isNavigationBarHidden());

    callAll(*screen, { { "red", "setNavigationBarColor", R"({"red": 255, "alpha": 255})", kSuccess } });
    // The call is answered with success, yet the kept configuration still holds white.
    EXPECT_EQ(screen->selectedNavigationBarConfig()->color, UIColor::whiteColor());
}

TEST_F(PageHandlerTest, PopHandlersLeaveTheScreen)
{
    auto screen = openScreen(pageUrl("step"));
    ASSERT_TRUE(screen);
    // The local pointer keeps the popped screen and its page alive, so this reply and the closing
    // call's can still be read.
    callAll(*screen, { { "pop", "popViewController", "null", kSuccess } });
    EXPECT_TRUE(waitFor([&] { return navigation->topViewController() == root.get(); }, 3));

    auto first = openScreen(pageUrl("step"));
    auto second = openScreen(pageUrl("sleep"));
    ASSERT_TRUE(first && second);
    // The root plus the two screens just opened.
    EXPECT_EQ(navigation->viewControllers().size(), 3u);
    callAll(*second, { { "root", "popToRootViewController", "null", kSuccess } });
    EXPECT_TRUE(waitFor([&] { return navigation->viewControllers().size() == 1; }, 3));
}

TEST_F(PageHandlerTest, AScreenThatIsGoneAnswersWithNoData)
{
    auto screen = openScreen(pageUrl("step"));
    ASSERT_TRUE(screen);
    // The page lives on in its view while the screen goes.
    auto webView = screen->webView();
    // Held so that the bridge outlives the screen and can still answer the page's calls.
    auto bridge = screen->webViewBridge();
    std::weak_ptr<QVWWebViewController> gone = screen;
    // Popped without animation, so no transition is left holding the screen.
    navigation->popViewControllerAnimated(false);
    screen.reset();
    // The calls must wait until the screen is really freed; a living one would answer with its
    // usual codes.
    ASSERT_TRUE(waitFor([&] { return gone.expired(); }));

    // An undefined reply is stored as text because JSON.stringify writes undefined inside an array
    // as null, which would hide the difference checked below.
    evaluate(*webView, "window.goneReplies = []; ['setNavigationBarTitle', 'popViewController', 'showLoading', 'hudLoading'].forEach(function (name) {"
                       " QVJavascriptBridge.callHandler(name, {title: 'x'}, function (reply) { goneReplies.push([name, reply === undefined ? 'undefined' : reply]); }); }); true");
    // Four calls but three replies: showLoading gives none, just as it does with a living screen.
    ASSERT_TRUE(waitFor([&] { return evaluate(*webView, "goneReplies.length === 3").value == Value(true); }));
    // hudLoading was called after showLoading and its reply is here, so with replies in order the
    // missing one is not merely late.
    EXPECT_EQ(evaluate(*webView, "JSON.stringify(goneReplies)").value,
        Value(R"([["setNavigationBarTitle",null],["popViewController",null],["hudLoading",null]])"));
}

} // namespace
