#include "QVNetwork/QVReplyEnvelope.h"

#include <algorithm>
#include <limits>
#include <string_view>

namespace {

// Whether the text opens more arrays and objects at once than the limit, brackets inside
// strings aside.
bool nestsDeeperThan(std::string_view text, std::size_t limit)
{
    std::size_t depth = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit)
                return true;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return false;
}

} // namespace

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
    return static_cast<int>(std::clamp<long long>(integerValue(valueForKey(reply, "code")), std::numeric_limits<int>::min(),
        std::numeric_limits<int>::max()));
}

Value QVReplyEnvelope::parse(const std::optional<Data>& body)
{
    if (!body || nestsDeeperThan(body->view(), kMaximumNesting))
        return Value();
    return parseJSON(body->view()).value_or(Value());
}
