#include "network/NSURLSessionConfiguration.h"

#include <cstdlib>

NSURLSessionConfiguration NSURLSessionConfiguration::defaultSessionConfiguration()
{
    NSURLSessionConfiguration configuration;
    configuration.HTTPCookieStorage = NSHTTPCookieStorage::sharedHTTPCookieStorage();
    if (const char* caFile = std::getenv("QV_CA_FILE"))
        configuration.trustedCAFile = caFile;
    return configuration;
}
