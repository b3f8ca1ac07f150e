/*
 * Turns a reply body into JSON, and that JSON into the code, msg and data its readers use, with
 * defaults where the reply is no object.
 */
#include "QVNetwork/QVReplyEnvelope.h"

#include <algorithm>
#include <limits>

QVReplyEnvelope::QVReplyEnvelope(const Value& reply)
{
    if (!reply.is_object())
        return;
    hasCode = reply.contains("code");
    code = codeOf(reply);
    msg = stringForKey(reply, "msg").value_or("");
    data = valueForKey(reply, "data");
}

int QVReplyEnvelope::codeOf(const Value& reply)
{
    if (!reply.is_object())
        return 0;
    // Clamped while still a long long: a code of 3000000000 becomes 2147483647 instead of being
    // mangled by the cast.
    return static_cast<int>(std::clamp<long long>(integerValue(valueForKey(reply, "code")), std::numeric_limits<int>::min(),
        std::numeric_limits<int>::max()));
}

Value QVReplyEnvelope::parse(const std::optional<Data>& body)
{
    if (!body)
        return Value();
    return parseJSON(body->view()).value_or(Value());
}
