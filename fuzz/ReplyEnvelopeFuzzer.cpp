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
    if (envelope.isSuccess() != (envelope.code == QVReplyEnvelope::kSuccessCode))
        std::abort();
    return 0;
}
