/*
 * Checks an upload's fields, has the logger flush and read the day's file, posts the bytes with
 * the fields as request headers, and turns the reply into an error or null. Bad arguments and a
 * missing or empty file end the path before the network is used. The request is built on the
 * logging queue, where the file arrives, while every outcome passes through finish(), which moves
 * it to the main queue.
 */
#include "LoganUploader.h"

#include "LoganLogger.h"

#include "dispatch/DispatchQueue.h"
#include "foundation/NSURL.h"
#include "foundation/Value.h"
#include "network/NSURLSession.h"

#include <algorithm>

namespace {

std::shared_ptr<NSError> loganError(long code, const std::string& description, Value details = Value::object())
{
    // The description is added to whatever details the caller gave, so an error can carry a code
    // as well.
    details[NSLocalizedDescriptionKey] = description;
    return NSError::errorWithDomain(LoganErrorDomain, code, std::move(details));
}

// An upload without a completion is allowed; its outcome is dropped.
void finish(const LoganUploader::Completion& completion, std::shared_ptr<NSError> error)
{
    if (!completion)
        return;
    dispatch_async(dispatch_get_main_queue(), [completion, error = std::move(error)] { completion(error); });
}

bool isHeaderSafe(const std::string& value)
{
    // The fields become header values, where a line break would end the header and start another.
    return std::none_of(value.begin(), value.end(), [](char c) { return c == '\r' || c == '\n' || c == '\0'; });
}

// The error a reply stands for: only a JSON envelope whose "code" is 200 confirms that the log
// host kept the file; a non-2xx status, a body that is no envelope or another code does not.
std::shared_ptr<NSError> replyError(const std::optional<Data>& body, const NSHTTPURLResponse* response)
{
    // A missing response counts as status 0 and so falls under the rejected ones.
    long status = response ? response->statusCode() : 0;
    if (status < 200 || status > 299)
        return loganError(LoganErrorRejected, "the log host answered HTTP " + std::to_string(status), { { "code", status } });
    std::optional<Value> envelope = body ? parseJSON(body->view()) : std::nullopt;
    if (!envelope || !envelope->is_object() || !envelope->contains("code"))
        return loganError(LoganErrorRejected, "the log host's answer confirms nothing", { { "code", status } });
    // The host can refuse in the body of an HTTP 200 reply, so the envelope's own code decides. A
    // code of 403 with the msg "expired" gives "the log host refused the upload (403: expired)".
    long long code = integerValue((*envelope)["code"]);
    if (code == 200)
        return nullptr;
    std::string message = stringValue(valueForKey(*envelope, "msg"));
    return loganError(LoganErrorRejected, "the log host refused the upload (" + std::to_string(code) + (message.empty() ? "" : ": " + message) + ")",
        { { "code", code } });
}

}

void LoganUploader::upload(Upload upload, Completion completion)
{
    for (const std::string* field : { &upload.date, &upload.appId, &upload.unionId, &upload.deviceId }) {
        if (!isHeaderSafe(*field)) {
            finish(completion, loganError(LoganErrorBadArgument, "a log upload field holds a line break"));
            return;
        }
    }
    if (!NSURL::URLWithString(upload.url)) {
        finish(completion, loganError(LoganErrorBadArgument, "the log upload URL is not a URL: " + upload.url));
        return;
    }
    // The date is copied first because the next call also moves upload into the handler, and the
    // order in which arguments are evaluated is not fixed.
    std::string date = upload.date;
    LoganLogger::shared().readFile(date, [upload = std::move(upload), completion = std::move(completion)](std::optional<Data> file) {
        // An empty file is treated like a missing one, so no empty body is posted.
        if (!file || file->empty()) {
            finish(completion, loganError(LoganErrorNoLogFile, "there is no log for " + upload.date));
            return;
        }
        send(upload, std::move(*file), completion);
    });
}

void LoganUploader::send(const Upload& upload, Data file, Completion completion)
{
    // upload() has already checked that the URL parses, which this dereference relies on; any new
    // caller has to do the same.
    NSMutableURLRequest request(*NSURL::URLWithString(upload.url));
    request.setHTTPMethod("POST");
    request.setValue("application/octet-stream", "Content-Type");
    request.setValue(upload.date, "fileDate");
    request.setValue(upload.appId, "appId");
    request.setValue(upload.unionId, "unionId");
    request.setValue(upload.deviceId, "deviceId");
    // Zero or a negative value leaves the request's own timeout in place.
    if (upload.timeoutInterval > 0)
        request.setTimeoutInterval(upload.timeoutInterval);
    auto task = NSURLSession::sharedSession()->uploadTaskWithRequest(request, std::move(file),
        [completion = std::move(completion)](std::optional<Data> body, std::shared_ptr<NSHTTPURLResponse> response, std::shared_ptr<NSError> error) {
            // A transport error comes first; the reply is judged only when there is none.
            finish(completion, error ? error : replyError(body, response.get()));
        });
    task->resume();
}
