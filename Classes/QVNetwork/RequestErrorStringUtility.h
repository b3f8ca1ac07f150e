#pragma once

#include "foundation/NSError.h"

#include <memory>
#include <string>

// The message a screen shows for a failed request.
class RequestErrorStringUtility {
public:
    static std::string errorStringWithError(const std::shared_ptr<NSError>& error);
};
