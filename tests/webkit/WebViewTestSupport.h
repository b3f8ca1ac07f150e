#pragma once

#include "dispatch/RunLoop.h"
#include "webkit/WKWebView.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

// Every wait on WebKit has a limit, so a stuck web process fails a test instead of hanging it.
inline constexpr double kWebKitWait = 15;

inline bool waitFor(const std::function<bool()>& predicate, double seconds = kWebKitWait)
{
    return RunLoop::main().runUntil(predicate, seconds);
}

struct ScriptResult {
    bool done { false };
    std::optional<Value> value;
    std::shared_ptr<NSError> error;
};

inline ScriptResult evaluate(WKWebView& view, const std::string& script)
{
    auto result = std::make_shared<ScriptResult>();
    view.evaluateJavaScript(script, [result](const std::optional<Value>& value, const std::shared_ptr<NSError>& error) {
        result->done = true;
        result->value = value;
        result->error = error;
    });
    EXPECT_TRUE(waitFor([&] { return result->done; })) << "no answer to: " << script;
    return *result;
}

// Records the navigation steps it is told and decides actions with a rule of the test's.
class RecordingNavigationDelegate : public WKNavigationDelegate {
public:
    std::function<WKNavigationActionPolicy(const WKNavigationAction&)> actionRule;
    std::function<WKNavigationResponsePolicy(const WKNavigationResponse&)> responseRule;
    std::vector<WKNavigationAction> actions;
    std::vector<WKNavigationResponse> responses;
    std::vector<std::string> steps;
    std::shared_ptr<NSError> lastError;
    int finished { 0 };
    int failed { 0 };
    int terminated { 0 };

    bool webViewDecidePolicyForNavigationAction(WKWebView&, const WKNavigationAction& action, ActionDecisionHandler handler) override
    {
        actions.push_back(action);
        handler(actionRule ? actionRule(action) : WKNavigationActionPolicy::Allow);
        return true;
    }
    bool webViewDecidePolicyForNavigationResponse(WKWebView&, const WKNavigationResponse& response, ResponseDecisionHandler handler) override
    {
        responses.push_back(response);
        handler(responseRule ? responseRule(response) : WKNavigationResponsePolicy::Allow);
        return true;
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

    bool waitForLoad(int previousEnds = 0) { return waitFor([&] { return finished + failed > previousEnds; }); }
};
