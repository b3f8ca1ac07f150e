// A server reply body read as the envelope, as every request's reply is read.
#include "QVNetwork/QVReplyEnvelope.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    Value reply = QVReplyEnvelope::parse(Data(bytes, size));
    QVReplyEnvelope envelope(reply);
    // A reply that is not an object carries nothing.
    if (!reply.is_object() && (envelope.hasCode || envelope.code != 0 || !envelope.msg.empty() || !envelope.data.is_null()))
        std::abort();
    if (!reply.is_object())
        return 0;
    // An object's envelope is what the object holds: no code reads 0, a text "msg" comes back
    // as it stands, "data" is the object's own.
    if (!envelope.hasCode && envelope.code != 0)
        std::abort();
    const Value& msg = valueForKey(reply, "msg");
    if (envelope.msg != (msg.is_string() ? msg.get<std::string>() : std::string()))
        std::abort();
    if (envelope.data != valueForKey(reply, "data"))
        std::abort();
    return 0;
}
