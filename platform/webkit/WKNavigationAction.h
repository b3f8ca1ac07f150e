#pragma once

#include "network/NSMutableURLRequest.h"
#include "webkit/WKFrameInfo.h"

#include <optional>

enum class WKNavigationType : long {
    LinkActivated = 0,
    FormSubmitted = 1,
    BackForward = 2,
    Reload = 3,
    FormResubmitted = 4,
    Other = -1,
};

enum class WKNavigationActionPolicy : long { Cancel = 0, Allow = 1 };

// A navigation about to happen: its request, its kind and the frame it is aimed at, which is
// none when the page asks for a new window.
class WKNavigationAction {
public:
    WKNavigationAction(NSURLRequest request, WKNavigationType type, std::optional<WKFrameInfo> targetFrame, bool userGesture)
        : m_request(std::move(request)), m_type(type), m_targetFrame(std::move(targetFrame)), m_userGesture(userGesture) { }

    const NSURLRequest& request() const { return m_request; }
    WKNavigationType navigationType() const { return m_type; }
    const std::optional<WKFrameInfo>& targetFrame() const { return m_targetFrame; }
    bool isUserGesture() const { return m_userGesture; }

private:
    NSURLRequest m_request;
    WKNavigationType m_type;
    std::optional<WKFrameInfo> m_targetFrame;
    bool m_userGesture;
};
