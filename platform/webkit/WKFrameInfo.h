#pragma once

#include "network/NSMutableURLRequest.h"

// The frame a navigation starts in or is aimed at.
class WKFrameInfo {
public:
    WKFrameInfo(bool mainFrame, NSURLRequest request) : m_mainFrame(mainFrame), m_request(std::move(request)) { }

    bool isMainFrame() const { return m_mainFrame; }
    const NSURLRequest& request() const { return m_request; }

private:
    bool m_mainFrame;
    NSURLRequest m_request;
};
