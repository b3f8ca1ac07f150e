/*
 * Carries one WebKit custom-scheme request to a handler and the handler's answer back. make copies
 * the URL, method, headers and body into an NSURLRequest; the response and data calls then only
 * collect, and didFinish hands everything to WebKit in one piece. m_schemeRequest is the state of
 * the exchange: while it is set the request is unanswered, and whichever of didFinish,
 * didFailWithError or the destructor answers first resets it, which turns later calls into no-ops.
 */
#include "webkit/WKURLSchemeTask.h"

#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

std::shared_ptr<WKURLSchemeTask> WKURLSchemeTask::make(WebKitURISchemeRequest* request)
{
    auto url = NSURL::URLWithString(webkit_uri_scheme_request_get_uri(request));
    if (!url) {
        GErrorPtr error(g_error_new_literal(G_IO_ERROR, G_IO_ERROR_INVALID_ARGUMENT, "Malformed URL"));
        webkit_uri_scheme_request_finish_error(request, error.get());
        return nullptr;
    }
    NSURLRequest urlRequest(*url);
    if (const char* method = webkit_uri_scheme_request_get_http_method(request))
        urlRequest.setHTTPMethod(method);
    if (SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request)) {
        SoupMessageHeadersIter iter;
        soup_message_headers_iter_init(&iter, headers);
        const char* name;
        const char* value;
        while (soup_message_headers_iter_next(&iter, &name, &value))
            urlRequest.addValue(value, name);
    }
    // A request without a body gives a null stream and leaves the HTTP body unset. Otherwise the
    // stream is read here, blocking, in pieces of at most 16384 bytes; a read returns 0 at the end
    // and -1 on an error, and either ends the loop.
    if (GObjectPtr<GInputStream> body { webkit_uri_scheme_request_get_http_body(request) }) {
        Data data;
        char buffer[16384];
        gssize count;
        while ((count = g_input_stream_read(body.get(), buffer, sizeof buffer, nullptr, nullptr)) > 0)
            data.appendBytes(buffer, static_cast<std::size_t>(count));
        urlRequest.setHTTPBody(std::move(data));
    }
    return std::make_shared<WKURLSchemeTask>(request, std::move(urlRequest));
}

// Takes a reference of its own, because the handler may answer long after the WebKit callback that
// delivered the request has returned.
WKURLSchemeTask::WKURLSchemeTask(WebKitURISchemeRequest* request, NSURLRequest urlRequest)
    : m_schemeRequest(WEBKIT_URI_SCHEME_REQUEST(g_object_ref(request)))
    , m_request(std::move(urlRequest))
{
}

WKURLSchemeTask::~WKURLSchemeTask()
{
    // A page making a synchronous request would otherwise wait for good.
    if (m_schemeRequest)
        fail("The URL scheme handler dropped the request without an answer");
}

void WKURLSchemeTask::didReceiveResponse(const std::shared_ptr<NSHTTPURLResponse>& response)
{
    if (m_schemeRequest)
        m_response = response;
}

void WKURLSchemeTask::didReceiveData(const Data& data)
{
    if (m_schemeRequest)
        m_body.appendData(data);
}

void WKURLSchemeTask::didFinish()
{
    if (!m_schemeRequest)
        return;
    // g_bytes_new copies the body, so WebKit can go on reading the stream after this task and
    // m_body are gone.
    GLibPtr<GBytes> bytes(g_bytes_new(m_body.bytes(), m_body.length()));
    GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes.get()));
    GObjectPtr<WebKitURISchemeResponse> owned(webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(m_body.length())));
    WebKitURISchemeResponse* response = owned.get();

    // An answer without a response counts as 200, and so does a status of zero or less: 404 stays
    // 404, -1 becomes 200.
    long status = m_response ? m_response->statusCode() : 200;
    webkit_uri_scheme_response_set_status(response, static_cast<guint>(status > 0 ? status : 200), nullptr);
    std::string mimeType = m_response ? m_response->MIMEType().value_or("application/octet-stream") : "application/octet-stream";
    webkit_uri_scheme_response_set_content_type(response, mimeType.c_str());

    // Handed to the response, which frees them.
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    if (m_response) {
        for (const auto& [name, value] : m_response->allHeaderFields().fields())
            soup_message_headers_append(headers, name.c_str(), value.c_str());
    }
    // Pages of any origin reach the scheme; without this header their requests are refused.
    if (!soup_message_headers_get_one(headers, "Access-Control-Allow-Origin"))
        soup_message_headers_append(headers, "Access-Control-Allow-Origin", "*");
    if (!soup_message_headers_get_one(headers, "Content-Type"))
        soup_message_headers_append(headers, "Content-Type", mimeType.c_str());
    webkit_uri_scheme_response_set_http_headers(response, headers);

    webkit_uri_scheme_request_finish_with_response(m_schemeRequest.get(), response);
    // Marks the task as answered; without this the destructor would fail a request that is already
    // finished.
    m_schemeRequest.reset();
}

void WKURLSchemeTask::didFailWithError(const std::shared_ptr<NSError>& error)
{
    if (m_schemeRequest)
        fail(error ? error->localizedDescription() : "The URL scheme handler failed");
}

// Uses m_schemeRequest unchecked, so callers must first see that it is still set.
void WKURLSchemeTask::fail(const std::string& message)
{
    GErrorPtr error(g_error_new_literal(G_IO_ERROR, G_IO_ERROR_FAILED, message.c_str()));
    webkit_uri_scheme_request_finish_error(m_schemeRequest.get(), error.get());
    m_schemeRequest.reset();
}
