/*
 * Checks which handler a URL reaches through the process-wide router and what that handler
 * receives, then how look-ups, replacement, removal and URL generation behave. Registrations
 * outlive a test, so the tests keep apart by scheme or take their patterns out again. Handlers
 * write into locals of the test, and the expectations read those locals once openURL has returned.
 * The tool's tests at the end read query items, then build a window hierarchy and check which
 * navigation controller a push or a presentation lands on.
 */
#include "Router/QVWRouter.h"
#include "Router/QVWRouterTool.h"
#include "foundation/NSString.h"
#include "foundation/NSURL.h"
#include "support/VirtualClock.h"
#include "uikit/UINavigationController.h"
#include "uikit/UITabBarController.h"
#include "uikit/UIWindow.h"

#include <gtest/gtest.h>

namespace {

// Every case gets a scheme of its own, so that the cases share the process's one router.
std::string scoped(std::string text, std::size_t index)
{
    return stringByReplacingOccurrencesOfString(text, "app://", "app" + std::to_string(index) + "://");
}

TEST(QVWRouter, MatchesPatternsAsTheTableSays)
{
    using Texts = std::map<std::string, std::string>;
    struct Case {
        const char* what;
        // Registered in the order listed, all before the URL is opened, so a row with two patterns
        // shows which of them wins.
        std::vector<std::string> patterns;
        std::string url;
        // The pattern whose handler openURL runs ("" for none) and the texts it gets besides the URL.
        std::string openedBy;
        Texts texts;
        // The answer of canOpenURL when it is called with the URL alone, which is the loose
        // matching.
        bool canOpen;
        // The answer when a flag is passed. The rows expect the same result for false and for
        // true.
        bool canOpenExactly;
    };
    // Two rows pin down precedence between a literal and a placeholder: ":id" beats "detail", yet
    // "1" beats ":n". Both agree with character order, where '1' sorts before ':' and 'd' after
    // it, so a change to the order in which components are tried shows up here.
    const Case cases[] = {
        { "route with a query", { "app://showUrlContent" }, "app://showUrlContent?url=abc", "app://showUrlContent", { { "url", "abc" } }, true, true },
        { "placeholder with suffix", { "app://item/:id.html" }, "app://item/42.html", "app://item/:id.html", { { "id", "42" } }, true, true },
        { "placeholder before a lower-case literal", { "app://list/:id", "app://list/detail" }, "app://list/detail", "app://list/:id",
            { { "id", "detail" } }, true, true },
        { "digit literal before a placeholder", { "app://v/:n", "app://v/1" }, "app://v/1", "app://v/1", {}, true, true },
        { "wildcard", { "app://~" }, "app://anything", "app://~", {}, true, true },
        { "wildcard, further components in loose matching", { "app://~" }, "app://anything/more", "app://~", {}, true, true },
        { "scheme alone", { "app://~" }, "app://", "app://~", {}, true, true },
        { "node without a handler", { "app://b/c" }, "app://b/x", "", {}, true, false },
        { "handler swallows later components", { "app://a" }, "app://a/x/y", "app://a", {}, true, true },
        { "placeholders and repeated query items", { "app://user/:uid/detail" }, "app://user/7/detail?tab=2&tab=3&flag", "app://user/:uid/detail",
            { { "uid", "7" }, { "tab", "3" } }, true, true },
        { "percent-decoded before matching", { "app://showUrlContent" }, "app://showUrlContent%3Fx%3D1", "app://showUrlContent", { { "x", "1" } },
            true, false },
        { "another scheme", { "app://a" }, "other://a", "", {}, false, false },
        { "invalid escape", { "app://a" }, "app://a?q=%zz", "", {}, true, true },
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        // Stays empty when no handler runs, which is what rows with an empty openedBy compare
        // against.
        std::string opened;
        std::optional<QVWRouterParameters> got;
        for (const auto& pattern : c.patterns) {
            // The handler notes the pattern as the table writes it, without the numbered scheme,
            // so it can be compared with openedBy directly.
            QVWRouter::registerURLPattern(scoped(pattern, i), [&, pattern](const QVWRouterParameters& parameters) {
                opened = pattern;
                got = parameters;
            });
        }
        std::string url = scoped(c.url, i);
        QVWRouter::openURL(url);
        EXPECT_EQ(opened, c.openedBy) << c.what;
        // Rows that open nothing have no parameters to compare. This also keeps the invalid-escape
        // row away from the dereference below, since "%zz" cannot be decoded.
        if (got) {
            Texts expected = c.texts;
            expected[QVWRouterParameterURL] = *stringByRemovingPercentEncoding(url);
            EXPECT_EQ(got->texts, expected) << c.what;
        }
        EXPECT_EQ(QVWRouter::canOpenURL(url), c.canOpen) << c.what;
        EXPECT_EQ(QVWRouter::canOpenURL(url, false), c.canOpenExactly) << c.what;
        EXPECT_EQ(QVWRouter::canOpenURL(url, true), c.canOpenExactly) << c.what;
        // The handlers hold references to this pass's opened and got, so they have to leave the
        // router before those locals go.
        for (const auto& pattern : c.patterns)
            QVWRouter::deregisterURLPattern(scoped(pattern, i));
    }
}

TEST(QVWRouter, UserInfoAndCompletionReachTheHandlerWhichAloneCallsIt)
{
    std::optional<QVWRouterParameters> got;
    QVWRouter::registerURLPattern("ruzodorede://showUrlContent", [&](const QVWRouterParameters& parameters) { got = parameters; });
    std::vector<Value> completed;
    // The user info travels beside the URL, so its "?" and its non-ASCII character need no
    // escaping and must arrive unchanged.
    QVWRouter::openURL("ruzodorede://showUrlContent", Value { { "url", "https://example.com/a?b=中" } },
        [&](const Value& result) { completed.push_back(result); });
    ASSERT_TRUE(got);
    EXPECT_EQ(got->userInfo, (Value { { "url", "https://example.com/a?b=中" } }));
    // openURL has returned by now and the handler merely stored the parameters, so an entry here
    // would mean that the router called the completion itself.
    EXPECT_TRUE(completed.empty());
    ASSERT_TRUE(got->completion);
    // The stored copy of the completion still works after openURL has returned, so a handler may
    // finish its work later.
    got->completion(Value(1));
    EXPECT_EQ(completed, (std::vector<Value> { 1 }));

    // Without the reset, the check after the second openURL would pass on the parameters left from
    // the first.
    got.reset();
    QVWRouter::openURL("ruzodorede://showUrlContent");
    ASSERT_TRUE(got);
    EXPECT_FALSE(got->userInfo);
    EXPECT_FALSE(got->completion);
    QVWRouter::deregisterURLPattern("ruzodorede://showUrlContent");
}

TEST(QVWRouter, ObjectHandlersAnswerLookUpsAndPlainHandlersAreNotRun)
{
    // The concatenation yields a std::string, and the look-ups below cast to exactly that type.
    // std::any_cast throws std::bad_any_cast for any other stored type, so returning a string
    // literal here would break them.
    QVWRouter::registerURLPatternToObjectHandler("obj://screen/:name", [](const QVWRouterParameters& parameters) -> std::any {
        return parameters.text("name").value_or("") + "/" + stringValue(parameters.userInfo.value_or(Value("none")));
    });
    int plainRuns = 0;
    QVWRouter::registerURLPattern("obj://plain", [&](const QVWRouterParameters&) { ++plainRuns; });

    EXPECT_EQ(std::any_cast<std::string>(QVWRouter::objectForURL("obj://screen/steps")), "steps/none");
    EXPECT_EQ(std::any_cast<std::string>(QVWRouter::objectForURL("obj://screen/steps", Value("info"))), "steps/info");
    // The look-up escapes the text first, so a space does not break the URL.
    EXPECT_EQ(std::any_cast<std::string>(QVWRouter::objectForURL("obj://screen/a b")), "a b/none");
    // A pattern with a plain handler gives an empty result, just like an unknown scheme. The run
    // counter below shows that the handler was not called on the way.
    EXPECT_FALSE(QVWRouter::objectForURL("obj://plain").has_value());
    EXPECT_FALSE(QVWRouter::objectForURL("none://x").has_value());
    EXPECT_EQ(plainRuns, 0);
}

TEST(QVWRouter, RegisteringAgainReplacesTheHandlerAndDeregisteringRemovesEverythingBelow)
{
    // Records the runs in order, so one comparison covers both which handlers ran and how often.
    std::vector<std::string> runs;
    QVWRouter::registerURLPattern("dereg://b", [&](const QVWRouterParameters&) { runs.push_back("b1"); });
    QVWRouter::registerURLPattern("dereg://b/c", [&](const QVWRouterParameters&) { runs.push_back("c"); });
    QVWRouter::registerURLPattern("dereg://b", [&](const QVWRouterParameters&) { runs.push_back("b2"); });
    // Registering a null handler leaves the present one in place: "b2" still runs below.
    QVWRouter::registerURLPattern("dereg://b", nullptr);
    QVWRouter::openURL("dereg://b");
    QVWRouter::openURL("dereg://b/c");
    EXPECT_EQ(runs, (std::vector<std::string> { "b2", "c" }));

    QVWRouter::deregisterURLPattern("dereg://missing");
    QVWRouter::deregisterURLPattern("dereg://b");
    QVWRouter::openURL("dereg://b");
    QVWRouter::openURL("dereg://b/c");
    // A component with a dot is a component like any other.
    QVWRouter::registerURLPattern("dereg://page.html/x", [&](const QVWRouterParameters&) { runs.push_back("x"); });
    // Names the parent, for which no handler was registered, and still removes the "x" route below
    // it.
    QVWRouter::deregisterURLPattern("dereg://page.html");
    QVWRouter::openURL("dereg://page.html/x");
    EXPECT_EQ(runs, (std::vector<std::string> { "b2", "c" }));
}

TEST(QVWRouter, GeneratesURLsFromPatterns)
{
    struct Case {
        std::string pattern;
        std::vector<std::string> parameters;
        std::string expected;
    };
    // Values fill the placeholders from left to right. When they run out the last one is used
    // again, so { "42" } for ":uid/:tab" gives "42/42". With no values the pattern comes back as
    // it is, and a value without a placeholder is ignored. A dot ends a placeholder's name, which
    // is why ".html" survives.
    const Case cases[] = {
        { "ruzodorede://user/:uid/detail", { "42" }, "ruzodorede://user/42/detail" },
        { "ruzodorede://user/:uid/:tab", { "42", "posts" }, "ruzodorede://user/42/posts" },
        { "ruzodorede://user/:uid/:tab", { "42" }, "ruzodorede://user/42/42" },
        { "ruzodorede://item/:id.html", { "5" }, "ruzodorede://item/5.html" },
        { "ruzodorede://user/:uid/detail", {}, "ruzodorede://user/:uid/detail" },
        { "ruzodorede://plain", { "1" }, "ruzodorede://plain" },
        // Values are data: text in them that looks like a later placeholder stays as it is.
        { "ruzodorede://user/:uid/:tab", { "a:tab", "posts" }, "ruzodorede://user/a:tab/posts" },
        { "ruzodorede://:a/:b/:c/:d", { ":b:b:b:b", ":c:c:c:c", ":d:d:d:d", "x" }, "ruzodorede://:b:b:b:b/:c:c:c:c/:d:d:d:d/x" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(QVWRouter::generateURLWithPattern(c.pattern, c.parameters), c.expected) << c.pattern;
}

TEST(QVWRouter, SpecialCharacters)
{
    // An absent text counts as containing a special character while an empty one does not. The
    // colon is not in the set, although patterns use it to mark placeholders.
    const std::pair<std::optional<std::string>, bool> cases[] = {
        { std::nullopt, true }, { "", false }, { "plain", false }, { "a/b", true }, { "a?b", true }, { "a&b", true }, { "a.b", true }, { "a:b", false },
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(QVWRouter::checkIfContainsSpecialCharacter(text), expected) << text.value_or("(none)");
}

TEST(QVWRouterTool, ReadsQueryItemsAndNamesTheFixedRoutes)
{
    EXPECT_EQ(QVWRouterTool::routerForSportsRecordViewController(), "ruzodorede://showSportView");
    EXPECT_EQ(QVWRouterTool::routerForExerciseProgramViewController(), "ruzodorede://showExerciseProgram");
    EXPECT_FALSE(QVWRouterTool::parameterWithURL(std::nullopt));
    auto parameters = QVWRouterTool::parameterWithURL(NSURL::URLWithString("ruzodorede://web?url=https%3A%2F%2Fa.b%2Fc&notitlebar=true&x&=v&url=2"));
    EXPECT_EQ(parameters, (std::map<std::string, std::string> { { "url", "2" }, { "notitlebar", "true" } }));
}

TEST(QVWRouterTool, FindsTheNavigationControllerOnTopAndPushesOrPresentsThere)
{
    VirtualClock clock;
    // There is no window yet, and the answer is null rather than a failure.
    EXPECT_EQ(QVWRouterTool::currentNC(), nullptr);

    auto first = UINavigationController::initWithRootViewController(UIViewController::make());
    auto second = UINavigationController::initWithRootViewController(UIViewController::make());
    auto tabs = UITabBarController::make();
    tabs->setViewControllers({ first, second });
    // Selecting the second tab makes the search depend on the selection; an implementation that
    // took the first tab would return the wrong controller.
    tabs->setSelectedIndex(1);
    auto window = UIWindow::make();
    window->setRootViewController(tabs);
    window->makeKeyAndVisible();
    // A window above the application's, as an alert has, is not walked.
    auto overlay = UIWindow::make();
    overlay->setWindowLevel(UIWindowLevelAlert);
    overlay->setRootViewController(UINavigationController::initWithRootViewController(UIViewController::make()));
    overlay->makeKeyAndVisible();
    EXPECT_EQ(QVWRouterTool::currentNC(), second);

    auto pushed = UIViewController::make();
    // Empty parameters carry no navigation controller, so the push falls back to the current one,
    // here the second tab's.
    QVWRouterTool::pushToViewControllerWithRouterParameters({}, pushed);
    // Gives whatever the push left on the clock a virtual second to finish before the stack is
    // read.
    clock.advance(1);
    EXPECT_EQ(second->topViewController(), pushed.get());
    EXPECT_TRUE(pushed->hidesBottomBarWhenPushed());

    // A navigation controller presented over the top screen is the one on top.
    auto presented = UIViewController::make();
    QVWRouterTool::presentToViewControllerWithRouterParameters({}, presented);
    clock.advance(1);
    // The presented controller was passed in bare, so a navigation controller here means that
    // presenting wrapped it in one, with itself as the single entry.
    ASSERT_NE(presented->navigationController(), nullptr);
    EXPECT_EQ(presented->navigationController()->viewControllers().size(), 1u);
    EXPECT_EQ(QVWRouterTool::currentNC().get(), presented->navigationController());

    // The parameters' own navigation controller wins.
    QVWRouterParameters parameters;
    // The first tab is neither selected nor on top at this point, so the push can reach it only
    // through this field.
    parameters.navigationVC = first;
    auto elsewhere = UIViewController::make();
    QVWRouterTool::pushToViewControllerWithRouterParameters(parameters, elsewhere);
    clock.advance(1);
    EXPECT_EQ(first->topViewController(), elsewhere.get());
}

} // namespace
