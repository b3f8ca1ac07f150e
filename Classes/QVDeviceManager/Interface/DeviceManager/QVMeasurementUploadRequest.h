#pragma once

#include "QVNetwork/QVBaseRequest.h"
#include "QVNetwork/QVReplyEnvelope.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The base of the measurement uploads: a signed POST of one request name whose body holds the
// records, and the conversions their bodies share.
class QVMeasurementUploadRequest : public QVBaseRequest {
public:
    // The reply's envelope, or nullopt when the request failed in transport or its reply was
    // unusable.
    using ReplyBlock = std::function<void(const std::optional<QVReplyEnvelope>& reply)>;

    // Sends the request; the block runs once, on the reply's background queue.
    static void send(const std::shared_ptr<QVBaseRequest>& request, ReplyBlock block);

    // Whole Unix seconds as "yyyy-MM-dd HH:mm:ss" in the device's time zone and locale.
    static std::string timeToStr(long long seconds);
    // Each element's low 8 bits as two lower-case hexadecimal digits, without separator.
    static std::string hexStringFromList(const std::vector<long>& list);
    static std::int64_t nowMilliseconds();
    static std::int64_t nowSeconds();

protected:
    explicit QVMeasurementUploadRequest(std::string requestName);

    // The body key holding the per-record dictionaries. Subclasses fill each dictionary member
    // by member: a braced dictionary copies every member once more, for thousands of records.
    void setRecordList(const std::string& listKey, Value list);
    // The same with the list's JSON text written into a member the request handed out for the
    // list's key (jsonTextMember), for the types that come in thousands: the records go to the
    // body's bytes without a dictionary each.
    void setRecordListText(JSONTextMember list);

    // A record's unset (zero) values are sent as the key's fallback.
    static Value numberOr(long long number, Value fallback);
    static Value timeTextOr(long long seconds, Value fallback);
};
