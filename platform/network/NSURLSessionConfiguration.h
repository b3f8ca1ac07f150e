#pragma once

#include "network/NSHTTPCookieStorage.h"

#include <cstdint>
#include <memory>
#include <string>

// How a session's tasks behave.
//
// Every task is bounded twice: by an idle limit (timeoutIntervalForRequest: no byte moved for
// that long) and by a total limit, whatever trickles in: timeoutIntervalForResource plus the
// time its bytes take at minimumTransferRate (the body it sends, and the reply's announced
// length, or for a download without one kUnannouncedDownloadBytes, never more than its cap). A
// reply kept in memory may not pass maximumReplyBytes, a download not maximumDownloadBytes (nor
// a task the bytes its client expects to receive): the task fails with
// NSURLErrorDataLengthExceedsMaximum as soon as it would.
struct NSURLSessionConfiguration {
    static constexpr double kDefaultResourceTimeout = 60;
    static constexpr std::int64_t kDefaultMinimumTransferRate = 16 * 1024;
    static constexpr std::int64_t kDefaultMaximumReplyBytes = 4 * 1024 * 1024;
    static constexpr std::int64_t kDefaultMaximumDownloadBytes = 64 * 1024 * 1024;
    // A download of a size nobody announced may take as long as this many bytes take, about
    // ten minutes in all at the default rate: a trickle does not hold it for the time of the cap.
    static constexpr std::int64_t kUnannouncedDownloadBytes = 8 * 1024 * 1024;

    // Longest wait for the connection or for more data before a task fails with
    // NSURLErrorTimedOut; a request's own time-out, when it sets one, takes its place.
    double timeoutIntervalForRequest { 60 };
    // The part of the total limit that does not depend on the task's size.
    double timeoutIntervalForResource { kDefaultResourceTimeout };
    // Bytes per second a task is allowed for in its total limit.
    std::int64_t minimumTransferRate { kDefaultMinimumTransferRate };
    std::int64_t maximumReplyBytes { kDefaultMaximumReplyBytes };
    std::int64_t maximumDownloadBytes { kDefaultMaximumDownloadBytes };
    // Store response cookies and send stored ones with requests that ask for them.
    bool HTTPShouldSetCookies { true };
    std::shared_ptr<NSHTTPCookieStorage> HTTPCookieStorage;
    // The PEM file of the certificate authorities to trust; empty: the system's. Certificate
    // checks themselves are always on.
    std::string trustedCAFile;

    // The shared cookie storage, the CA file that QV_CA_FILE names, if any, and the base of the
    // total limit that QV_RESOURCE_TIMEOUT gives in seconds, if any.
    static NSURLSessionConfiguration defaultSessionConfiguration();

    bool operator==(const NSURLSessionConfiguration&) const = default;
};
