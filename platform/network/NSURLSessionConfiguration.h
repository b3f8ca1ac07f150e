#pragma once

#include "network/NSHTTPCookieStorage.h"

#include <memory>
#include <string>

// How a session's tasks behave.
struct NSURLSessionConfiguration {
    // Longest wait for the connection or for more data before a task fails with
    // NSURLErrorTimedOut; a request's own time-out, when it sets one, takes its place.
    double timeoutIntervalForRequest { 60 };
    // Store response cookies and send stored ones with requests that ask for them.
    bool HTTPShouldSetCookies { true };
    std::shared_ptr<NSHTTPCookieStorage> HTTPCookieStorage;
    // The PEM file of the certificate authorities to trust; empty: the system's. Certificate
    // checks themselves are always on.
    std::string trustedCAFile;

    // The shared cookie storage, and the CA file that QV_CA_FILE names, if any.
    static NSURLSessionConfiguration defaultSessionConfiguration();

    bool operator==(const NSURLSessionConfiguration&) const = default;
};
