/*
 * Builds the default session configuration from the shared cookie storage and two environment
 * variables, which are read again on each call.
 */
#include "network/NSURLSessionConfiguration.h"

#include <cstdlib>

NSURLSessionConfiguration NSURLSessionConfiguration::defaultSessionConfiguration()
{
    NSURLSessionConfiguration configuration;
    configuration.HTTPCookieStorage = NSHTTPCookieStorage::sharedHTTPCookieStorage();
    if (const char* caFile = std::getenv("QV_CA_FILE"))
        configuration.trustedCAFile = caFile;
    if (const char* seconds = std::getenv("QV_RESOURCE_TIMEOUT")) {
        char* end = nullptr;
        double value = std::strtod(seconds, &end);
        // The whole text must be a positive number: "90" gives 90 seconds, while "90s", "-5" and
        // an empty text leave the default of 60.
        if (end != seconds && *end == '\0' && value > 0)
            configuration.timeoutIntervalForResource = value;
    }
    return configuration;
}
