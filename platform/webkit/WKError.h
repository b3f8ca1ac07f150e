#pragma once

// The web view's own error domain and the codes it reports.
inline constexpr const char* WKErrorDomain = "WKErrorDomain";
inline constexpr const char* WKJavaScriptExceptionMessage = "WKJavaScriptExceptionMessage";
// Where WebKit refuses a load by policy (a type it cannot show, a frame load interrupted).
inline constexpr const char* WebKitErrorDomain = "WebKitErrorDomain";

enum : long {
    WKErrorUnknown = 1,
    WKErrorWebContentProcessTerminated = 2,
    WKErrorWebViewInvalidated = 3,
    WKErrorJavaScriptExceptionOccurred = 4,
    WKErrorJavaScriptResultTypeIsUnsupported = 5,
};

enum : long {
    WebKitErrorCannotShowMIMEType = 100,
    WebKitErrorCannotShowURL = 101,
    WebKitErrorFrameLoadInterruptedByPolicyChange = 102,
};
