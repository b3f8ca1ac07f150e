#pragma once

#include "foundation/NSError.h"

#include <memory>
#include <string>

inline constexpr const char* SDWebImageErrorDomain = "SDWebImageErrorDomain";
enum : long {
    SDWebImageErrorInvalidURL = 1000,
    // The bytes downloaded are no image.
    SDWebImageErrorBadImageData = 1001,
    // The server answered with an HTTP status other than 2xx; the status is under "statusCode".
    SDWebImageErrorInvalidDownloadStatusCode = 1002,
};

std::shared_ptr<NSError> SDWebImageErrorMake(long code, const std::string& description, Value userInfo = Value::object());
