/*
 * Helpers shared by the WebKit tests: waiting on the main loop, running a script to its answer,
 * and two navigation delegates. WebKit's callbacks arrive while the main loop runs, so the waits
 * here go through waitFor, which turns the loop until a condition holds or a limit passes.
 * RecordingNavigationDelegate makes the policy decisions itself and notes what it is told.
 * NavigationWatcher instead stands before a delegate the view already has and passes the calls on
 * to it.
 */
#pragma once

#include "dispatch/RunLoop.h"
#include "webkit/WKWebView.h"
#include "webkit/WKWebsiteDataStore.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

// Every wait on WebKit has a limit, so a stuck web process fails a test instead of hanging it.
inline constexpr double kWebKitWait = 15;

// Returns whether the predicate came true in time. With a predicate that is never true, it simply
// runs the main loop for the given seconds.
inline bool waitFor(const std::function<bool()>& predicate, double seconds = kWebKitWait)
{
    return RunLoop::main().runUntil(predicate, seconds);
}

// The done flag tells an answer of undefined, which has neither value nor error, from no answer at
// all.
struct ScriptResult {
    bool done { false };
    std::optional<Value> value;
    std::shared_ptr<NSError> error;
};

inline ScriptResult evaluate(WKWebView& view, const std::string& script)
{
    // Shared with the callback, so an answer that comes after the wait has given up still writes
    // to a living object and not to a finished stack frame.
    auto result = std::make_shared<ScriptResult>();
    view.evaluateJavaScript(script, [result](const std::optional<Value>& value, const std::shared_ptr<NSError>& error) {
        result->done = true;
        result->value = value;
        result->error = error;
    });
    // An expectation, because gtest's ASSERT macros need a function that returns void. After a
    // time-out the caller goes on with a result that is not done and holds nothing.
    EXPECT_TRUE(waitFor([&] { return result->done; })) << "no answer to: " << script;
    return *result;
}

// Returns once every cookie report of the responses so far has been made: the jar's journal
// takes its reads in the order they were asked.
inline bool waitForCookieReports(WKWebView& view)
{
    bool marked = false;
    view.configuration()->websiteDataStore()->httpCookieStore()->journal()->mark([&](WKCookieJournal::Position) { marked = true; });
    // False means that the limit passed before the mark was reached.
    return waitFor([&] { return marked; });
}

// Records the navigation steps it is told and decides actions with a rule of the test's.
class RecordingNavigationDelegate : public WKNavigationDelegate {
public:
    // Without a rule everything is allowed, so a test ends its rule by setting it back to nullptr.
    // The same goes for responseRule.
    std::function<WKNavigationActionPolicy(const WKNavigationAction&)> actionRule;
    std::function<WKNavigationResponsePolicy(const WKNavigationResponse&)> responseRule;
    std::vector<WKNavigationAction> actions;
    std::vector<WKNavigationResponse> responses;
    // What one response reported: its address and its Set-Cookie values, as a list because a
    // response may carry that header several times.
    struct CookieReport {
        NSURL url;
        std::vector<std::string> fields;
    };
    std::vector<CookieReport> cookieReports;
    // The steps in the order they were told. A load that succeeds leaves start, commit, finish;
    // one that fails before its commit leaves start, failProvisional.
    std::vector<std::string> steps;
    std::shared_ptr<NSError> lastError;
    // Together, finished and failed count the loads that ended, which is what waitForLoad
    // compares. The end of a web process is counted apart and does not end that wait.
    int finished { 0 };
    int failed { 0 };
    int terminated { 0 };

    bool webViewDecidePolicyForNavigationAction(WKWebView&, const WKNavigationAction& action, ActionDecisionHandler handler) override
    {
        // Noted before the rule is asked, so refused actions are in the list too.
        actions.push_back(action);
        handler(actionRule ? actionRule(action) : WKNavigationActionPolicy::Allow);
        // Returning true says that this delegate has taken the decision, which it gave through the
        // handler.
        return true;
    }
    bool webViewDecidePolicyForNavigationResponse(WKWebView&, const WKNavigationResponse& response, ResponseDecisionHandler handler) override
    {
        responses.push_back(response);
        handler(responseRule ? responseRule(response) : WKNavigationResponsePolicy::Allow);
        return true;
    }
    void webViewDidReceiveCookiesOfNavigation(WKWebView&, const NSHTTPURLResponse& response) override
    {
        cookieReports.push_back({ response.URL(), response.allHeaderFields().values("Set-Cookie") });
    }
    void webViewDidStartProvisionalNavigation(WKWebView&, const std::shared_ptr<WKNavigation>&) override { steps.push_back("start"); }
    void webViewDidCommitNavigation(WKWebView&, const std::shared_ptr<WKNavigation>&) override { steps.push_back("commit"); }
    void webViewDidFinishNavigation(WKWebView&, const std::shared_ptr<WKNavigation>&) override
    {
        steps.push_back("finish");
        ++finished;
    }
    void webViewDidFailNavigation(WKWebView&, const std::shared_ptr<WKNavigation>&, const std::shared_ptr<NSError>& error) override
    {
        steps.push_back("fail");
        lastError = error;
        ++failed;
    }
    void webViewDidFailProvisionalNavigation(WKWebView&, const std::shared_ptr<WKNavigation>&, const std::shared_ptr<NSError>& error) override
    {
        steps.push_back("failProvisional");
        lastError = error;
        ++failed;
    }
    void webViewWebContentProcessDidTerminate(WKWebView&) override
    {
        steps.push_back("terminated");
        ++terminated;
    }

    // Waits until more loads have ended than the caller counted before starting. After one
    // finished load, waitForLoad(1) waits for the second, while the default of 0 would return at
    // once.
    bool waitForLoad(int previousEnds = 0) { return waitFor([&] { return finished + failed > previousEnds; }); }
};

// Stands in front of a web view's navigation delegate for as long as it lives, passing every
// call on, and keeps what the view told: the decisions on navigations and the loads that ended.
class NavigationWatcher : public WKNavigationDelegate {
public:
    struct Decision {
        NSURL url;
        WKNavigationActionPolicy policy;
    };

    static std::shared_ptr<NavigationWatcher> watch(const std::shared_ptr<WKWebView>& view)
    {
        // The watcher must be made before it is set, since its constructor reads the view's
        // present delegate. In the other order it would find itself there and pass calls to
        // itself.
        auto watcher = std::make_shared<NavigationWatcher>(view);
        view->setNavigationDelegate(watcher);
        return watcher;
    }

    explicit NavigationWatcher(const std::shared_ptr<WKWebView>& view)
        : m_view(view)
        , m_next(view->navigationDelegate())
    {
    }
    // Puts back the delegate that was found, if the view still exists. Watchers nested on one view
    // therefore have to go in reverse order, or an earlier delegate would displace a watcher still
    // in use.
    ~NavigationWatcher() override
    {
        if (auto view = m_view.lock())
            view->setNavigationDelegate(m_next);
    }
    // Not copyable, because the end of each copy would set the view's delegate back once more.
    NavigationWatcher(const NavigationWatcher&) = delete;
    NavigationWatcher& operator=(const NavigationWatcher&) = delete;

    const std::vector<Decision>& decisions() const { return *m_decisions; }
    int finished() const { return m_finished; }
    int failed() const { return m_failed; }
    // What went wrong last, for a test's failure message.
    const std::string& lastFailure() const { return m_lastFailure; }

    bool webViewDecidePolicyForNavigationAction(WKWebView& view, const WKNavigationAction& action, ActionDecisionHandler handler) override
    {
        // Wraps the view's handler so that the decision is noted on its way through, whenever it
        // is made. It captures the shared list and not the watcher, so a delegate may still decide
        // after the watcher has gone.
        auto record = [decisions = m_decisions, url = action.request().URL(), handler = std::move(handler)](WKNavigationActionPolicy policy) {
            decisions->push_back({ url, policy });
            handler(policy);
        };
        // A delegate that does not decide lets the view allow.
        auto next = m_next.lock();
        // The next delegate gets a copy of the wrapper, so it can still be used here. Returning
        // false must mean that the delegate has not called it, or the navigation would be decided
        // twice.
        if (!next || !next->webViewDecidePolicyForNavigationAction(view, action, record))
            record(WKNavigationActionPolicy::Allow);
        return true;
    }
    bool webViewDecidePolicyForNavigationResponse(WKWebView& view, const WKNavigationResponse& response, ResponseDecisionHandler handler) override
    {
        auto next = m_next.lock();
        // Responses are passed on without a record. Without a next delegate, false leaves the
        // decision to the view.
        return next && next->webViewDecidePolicyForNavigationResponse(view, response, std::move(handler));
    }
    void webViewDidReceiveCookiesOfNavigation(WKWebView& view, const NSHTTPURLResponse& response) override
    {
        if (auto next = m_next.lock())
            next->webViewDidReceiveCookiesOfNavigation(view, response);
    }
    void webViewDidStartProvisionalNavigation(WKWebView& view, const std::shared_ptr<WKNavigation>& navigation) override
    {
        if (auto next = m_next.lock())
            next->webViewDidStartProvisionalNavigation(view, navigation);
    }
    void webViewDidCommitNavigation(WKWebView& view, const std::shared_ptr<WKNavigation>& navigation) override
    {
        if (auto next = m_next.lock())
            next->webViewDidCommitNavigation(view, navigation);
    }
    void webViewDidFinishNavigation(WKWebView& view, const std::shared_ptr<WKNavigation>& navigation) override
    {
        if (auto next = m_next.lock())
            next->webViewDidFinishNavigation(view, navigation);
        // Counted after the next delegate has been told, so a test that sees the number rise knows
        // that the delegate has dealt with the finish. Failures keep the same order.
        ++m_finished;
    }
    void webViewDidFailNavigation(WKWebView& view, const std::shared_ptr<WKNavigation>& navigation, const std::shared_ptr<NSError>& error) override
    {
        if (auto next = m_next.lock())
            next->webViewDidFailNavigation(view, navigation, error);
        noteFailure(error);
    }
    void webViewDidFailProvisionalNavigation(WKWebView& view, const std::shared_ptr<WKNavigation>& navigation, const std::shared_ptr<NSError>& error) override
    {
        if (auto next = m_next.lock())
            next->webViewDidFailProvisionalNavigation(view, navigation, error);
        noteFailure(error);
    }
    void webViewWebContentProcessDidTerminate(WKWebView& view) override
    {
        if (auto next = m_next.lock())
            next->webViewWebContentProcessDidTerminate(view);
        // Leaves a text but does not raise the failure count, so a wait on failed() does not end
        // here.
        m_lastFailure = "the web process ended";
    }

private:
    void noteFailure(const std::shared_ptr<NSError>& error)
    {
        ++m_failed;
        // Reads as the domain, the code and the description, for example "test 1: ..." for code 1
        // of the domain "test".
        m_lastFailure = error ? error->domain() + " " + std::to_string(error->code()) + ": " + error->localizedDescription() : "no error";
    }

    // Both are weak, so watching keeps neither the view nor its earlier delegate alive. Once the
    // earlier delegate has gone, calls are no longer passed on and actions are allowed.
    std::weak_ptr<WKWebView> m_view;
    std::weak_ptr<WKNavigationDelegate> m_next;
    // Shared with decision handlers that may outlive the watcher.
    std::shared_ptr<std::vector<Decision>> m_decisions = std::make_shared<std::vector<Decision>>();
    int m_finished { 0 };
    int m_failed { 0 };
    std::string m_lastFailure;
};
