/*
 * Sets up a request from its URL; a time-out given at construction goes through
 * setTimeoutInterval(), which also marks it as explicit.
 */
#include "network/NSMutableURLRequest.h"

NSMutableURLRequest::NSMutableURLRequest(NSURL url)
    : m_url(std::move(url))
{
}

NSMutableURLRequest::NSMutableURLRequest(NSURL url, double timeoutInterval)
    : m_url(std::move(url))
{
    setTimeoutInterval(timeoutInterval);
}

void NSMutableURLRequest::setTimeoutInterval(double seconds)
{
    m_timeoutInterval = seconds;
    m_explicitTimeout = true;
}
