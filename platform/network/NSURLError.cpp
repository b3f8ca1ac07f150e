/*
 * Turns a URL-loading error code into an NSError of NSURLErrorDomain, with a fixed English
 * description chosen by code and the failing URL in its user info. NSURLSessionTask builds its
 * errors through NSURLErrorMake, so a given code carries the same text and keys wherever the task
 * failed.
 */
#include "network/NSURLError.h"

namespace {

const char* descriptionFor(long code)
{
    switch (code) {
    case NSURLErrorCancelled:
        return "cancelled";
    case NSURLErrorBadURL:
        return "unsupported URL";
    case NSURLErrorTimedOut:
        return "The request timed out.";
    case NSURLErrorUnsupportedURL:
        return "unsupported URL";
    case NSURLErrorCannotFindHost:
        return "A server with the specified hostname could not be found.";
    case NSURLErrorCannotConnectToHost:
        return "Could not connect to the server.";
    case NSURLErrorNetworkConnectionLost:
        return "The network connection was lost.";
    case NSURLErrorHTTPTooManyRedirects:
        return "too many HTTP redirects";
    case NSURLErrorNotConnectedToInternet:
        return "The Internet connection appears to be offline.";
    case NSURLErrorBadServerResponse:
        return "The server returned a bad response.";
    case NSURLErrorDataLengthExceedsMaximum:
        return "The resource exceeds the maximum size.";
    case NSURLErrorSecureConnectionFailed:
        return "An SSL error has occurred and a secure connection to the server cannot be made.";
    case NSURLErrorServerCertificateUntrusted:
        return "The certificate for this server is invalid.";
    case NSURLErrorCannotCreateFile:
        return "The file could not be created.";
    case NSURLErrorCannotOpenFile:
        return "The file could not be opened.";
    case NSURLErrorCannotWriteToFile:
        return "The file could not be written.";
    // NSURLErrorUnknown lands here, as does a code without a case of its own, so the description
    // is never a null pointer.
    default:
        return "An unknown error occurred.";
    }
}

} // namespace

std::shared_ptr<NSError> NSURLErrorMake(long code, const std::string& failingURL)
{
    Value userInfo = Value::object();
    userInfo[NSLocalizedDescriptionKey] = descriptionFor(code);
    userInfo[NSURLErrorFailingURLStringErrorKey] = failingURL;
    // The code goes through unchanged even when it has no text of its own: -5 gives an error with
    // code -5 and the unknown-error description.
    return NSError::errorWithDomain(NSURLErrorDomain, code, std::move(userInfo));
}
