/*
 * Fills the report at construction, so the time and zone are those of that moment; an absent MAC
 * address or model is left out instead of being sent empty.
 */
#include "QVAuthorization/Framework/QVReportTimezoneRequest.h"

#include "foundation/NSDate.h"
#include "foundation/NSString.h"
#include "foundation/NSTimeZone.h"

#include <cstdint>

QVReportTimezoneRequest::QVReportTimezoneRequest(const std::optional<std::string>& mac, const std::optional<std::string>& model)
{
    setMethod("POST");
    setRequestName("QVReportTimezoneRequest");
    if (mac)
        addStringValue(stringByReplacingOccurrencesOfString(*mac, ":", ""), "mac");
    if (model)
        addStringValue(*model, "model");
    // The cast drops the fraction of a millisecond: 12.3456 seconds become 12345.
    addStringValue(static_cast<std::uint64_t>(NSDate::date().timeIntervalSince1970() * 1000), "ts");
    addStringValue(NSTimeZone::systemTimeZone().name(), "zone");
}
