#pragma once

#include "runtime/NSObject.h"

#include <memory>

// The web content processes of the web views made with it. Every pool of a process shares the
// one WebKit context (one network process, one cookie jar), as the platform does today.
class WKProcessPool : public NSObject {
public:
    static std::shared_ptr<WKProcessPool> make() { return std::make_shared<WKProcessPool>(); }
};
