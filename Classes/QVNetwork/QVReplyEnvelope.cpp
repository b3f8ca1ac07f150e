#include "QVNetwork/QVReplyEnvelope.h"

#include <algorithm>
#include <limits>

QVReplyEnvelope::QVReplyEnvelope(const Value& reply)
{
    if (!reply.is_object())
        return;
    hasCode = reply.contains("code");
    code = static_cast<int>(std::clamp<long long>(integerValue(valueForKey(reply, "code")), std::numeric_limits<int>::min(),
        std::numeric_limits<int>::max()));
    msg = stringForKey(reply, "msg").value_or("");
    data = valueForKey(reply, "data");
}

Value QVReplyEnvelope::parse(const std::optional<Data>& body)
{
    if (!body)
        return Value();
    return parseJSON(body->view()).value_or(Value());
}
