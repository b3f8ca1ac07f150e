/*
 * Builds the common part of a measurement upload and reduces its outcome to one optional envelope.
 * A subclass passes its request name to the constructor and puts its records into the body,
 * through a record-list setter or member by member; the static send then posts the request. The
 * remaining functions convert single values and share nothing but one date formatter.
 */
#include "QVDeviceManager/Interface/DeviceManager/QVMeasurementUploadRequest.h"

#include "QVNetwork/ServerCommunicationManager.h"
#include "foundation/NSDate.h"
#include "foundation/NSDateFormatter.h"

#include <cstdio>

QVMeasurementUploadRequest::QVMeasurementUploadRequest(std::string requestName)
{
    setRequestHttpPost();
    setRequestName(std::move(requestName));
}

void QVMeasurementUploadRequest::setRecordList(const std::string& listKey, Value list)
{
    addStringValue(std::move(list), listKey);
}

void QVMeasurementUploadRequest::setRecordListText(JSONTextMember list)
{
    addJSONTextMember(std::move(list));
}

Value QVMeasurementUploadRequest::numberOr(long long number, Value fallback)
{
    // A genuine zero cannot be told from an unset one: 0 with a fallback of 300 gives 300, while
    // 60 stays 60.
    return number == 0 ? std::move(fallback) : Value(number);
}

Value QVMeasurementUploadRequest::timeTextOr(long long seconds, Value fallback)
{
    return seconds == 0 ? std::move(fallback) : Value(timeToStr(seconds));
}

void QVMeasurementUploadRequest::send(const std::shared_ptr<QVBaseRequest>& request, ReplyBlock block)
{
    // Both handlers hold a copy of the block, so either can report; the error's details are
    // dropped and arrive as nullopt.
    ServerCommunicationManager::GetServerCommunication()->sendRequestSuccessFailure(
        request,
        [block](const std::shared_ptr<NSURLSessionTask>&, const Value& reply) { block(QVReplyEnvelope(reply)); },
        [block](const std::shared_ptr<NSError>&) { block(std::nullopt); });
}

std::string QVMeasurementUploadRequest::timeToStr(long long seconds)
{
    // ICU formatters are costly to build; the one formatter is safe from any thread.
    static NSDateFormatter* formatter = [] {
        // Never deleted, so threads still running at process exit can go on using it.
        auto* made = new NSDateFormatter();
        made->setDateFormat("yyyy-MM-dd HH:mm:ss");
        return made;
    }();
    return formatter->stringFromDate(NSDate::dateWithTimeIntervalSince1970(static_cast<double>(seconds)));
}

std::string QVMeasurementUploadRequest::hexStringFromList(const std::vector<long>& list)
{
    std::string text;
    text.reserve(list.size() * 2);
    char digits[3];
    for (long value : list) {
        // The mask keeps each element at exactly two digits, which digits has room for: 72 gives
        // "48", 300 gives "2c" and -1 gives "ff".
        std::snprintf(digits, sizeof digits, "%02x", static_cast<unsigned>(value) & 0xFFu);
        text += digits;
    }
    return text;
}

std::int64_t QVMeasurementUploadRequest::nowMilliseconds()
{
    // Multiplying before the cast keeps the milliseconds: 1.5 seconds gives 1500, not 1000.
    return static_cast<std::int64_t>(NSDate::date().timeIntervalSince1970() * 1000);
}

std::int64_t QVMeasurementUploadRequest::nowSeconds()
{
    return static_cast<std::int64_t>(NSDate::date().timeIntervalSince1970());
}
