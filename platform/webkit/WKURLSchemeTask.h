#pragma once

#include "foundation/Data.h"
#include "foundation/NSError.h"
#include "graphics/GLibPtr.h"
#include "network/NSHTTPURLResponse.h"
#include "network/NSMutableURLRequest.h"
#include "runtime/NSObject.h"

#include <memory>

typedef struct _WebKitURISchemeRequest WebKitURISchemeRequest;

// One request of a page to a custom scheme: the handler reads the request, then answers with
// a response, data and didFinish, or with didFailWithError. Calls after the answer are ignored.
class WKURLSchemeTask : public NSObject {
public:
    // A task for the request; nullptr, with the request failed, when its URL cannot be read.
    static std::shared_ptr<WKURLSchemeTask> make(WebKitURISchemeRequest* request);
    WKURLSchemeTask(WebKitURISchemeRequest* request, NSURLRequest urlRequest);
    ~WKURLSchemeTask() override;

    const NSURLRequest& request() const { return m_request; }

    void didReceiveResponse(const std::shared_ptr<NSHTTPURLResponse>& response);
    void didReceiveData(const Data& data);
    void didFinish();
    void didFailWithError(const std::shared_ptr<NSError>& error);

    bool isFinished() const { return !m_schemeRequest; }

private:
    void fail(const std::string& message);

    GObjectPtr<WebKitURISchemeRequest> m_schemeRequest;
    NSURLRequest m_request;
    std::shared_ptr<NSHTTPURLResponse> m_response;
    Data m_body;
};
