#pragma once

#include "foundation/Data.h"
#include "foundation/NSError.h"

#include <functional>
#include <memory>
#include <string>

inline constexpr const char* LoganErrorDomain = "LoganErrorDomain";
enum : long {
    // The arguments cannot make a request (a bad URL, a date that is no day, a line break in a field).
    LoganErrorBadArgument = 1,
    LoganErrorNoLogFile = 2,
    // The server answered with an HTTP status other than 2xx or an envelope code other than
    // 200; the code is in the userInfo under "code".
    LoganErrorRejected = 3,
};

// Sends a day's log file to the log host: a POST of the file's bytes as they are
// (application/octet-stream) with the metadata in the header fields "fileDate", "appId",
// "unionId" and "deviceId". The completion runs on the main queue with the error, or null.
class LoganUploader {
public:
    using Completion = std::function<void(std::shared_ptr<NSError> error)>;

    struct Upload {
        std::string url;
        std::string date;
        std::string appId;
        std::string unionId;
        std::string deviceId;
        // Seconds without progress before the upload fails; 0 leaves the session's.
        double timeoutInterval { 0 };
    };

    static void upload(Upload upload, Completion completion);

private:
    static void send(const Upload& upload, Data file, Completion completion);
};
