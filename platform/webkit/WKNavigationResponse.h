#pragma once

#include "network/NSHTTPURLResponse.h"

#include <memory>

enum class WKNavigationResponsePolicy : long { Cancel = 0, Allow = 1 };

// A response about to be shown in a frame, with its status and every header field.
class WKNavigationResponse {
public:
    WKNavigationResponse(std::shared_ptr<NSHTTPURLResponse> response, bool forMainFrame, bool canShowMIMEType)
        : m_response(std::move(response)), m_forMainFrame(forMainFrame), m_canShowMIMEType(canShowMIMEType) { }

    const std::shared_ptr<NSHTTPURLResponse>& response() const { return m_response; }
    bool isForMainFrame() const { return m_forMainFrame; }
    bool canShowMIMEType() const { return m_canShowMIMEType; }

private:
    std::shared_ptr<NSHTTPURLResponse> m_response;
    bool m_forMainFrame;
    bool m_canShowMIMEType;
};
