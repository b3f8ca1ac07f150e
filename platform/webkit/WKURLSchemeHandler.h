#pragma once

#include <memory>

class WKURLSchemeTask;
class WKWebView;

// Answers a page's requests to a custom URL scheme, on the main thread. The task may be
// finished at once or later; a task dropped unfinished fails, so a page never waits forever.
// A page making a synchronous request is blocked until the answer: never wait on a script of
// the same view before answering.
class WKURLSchemeHandler {
public:
    virtual ~WKURLSchemeHandler() = default;

    // webView:startURLSchemeTask:
    virtual void webViewStartURLSchemeTask(WKWebView& webView, const std::shared_ptr<WKURLSchemeTask>& task) = 0;
};
