/*
 * Turns each workout heart-rate record into one dictionary with a begin and an end time. The end
 * is not stored in the record but worked out from its start, sample count and sample spacing.
 */
#include "QVDeviceManager/Interface/DeviceManager/bracelet/QVSyncSportHeartRateRequest.h"

namespace {

// The time of the end of the samples; none when a broken clock puts it beyond any time.
std::string endTextOf(const HeartRateData& record, long long count)
{
    long long span = 0;
    long long end = 0;
    // The product is checked first, and the sum is skipped if it overflowed. A start of 1000 with
    // 3 samples 60 seconds apart ends at 1180.
    if (__builtin_mul_overflow(count, record.utcoffset, &span) || __builtin_add_overflow(record.measurementDate, span, &end))
        return "";
    return QVMeasurementUploadRequest::timeToStr(end);
}

}

QVSyncSportHeartRateRequest::QVSyncSportHeartRateRequest()
    : QVMeasurementUploadRequest("QVSyncSportHeartRate")
{
}

void QVSyncSportHeartRateRequest::setRequestParameters(const std::vector<std::shared_ptr<HeartRateData>>& records)
{
    Value list = Value::array();
    auto now = nowMilliseconds();
    for (const auto& record : records) {
        auto count = static_cast<long long>(record->heartRateList.size());
        // Without a start the end stays empty too; otherwise it would be counted from 1970.
        Value end = record->measurementDate == 0 ? Value("") : Value(endTextOf(*record, count));
        Value& item = list.emplace_back(Value::object());
        item["userId"] = numberOr(record->userId, "");
        item["deviceId"] = record->deviceId;
        item["heartRates"] = hexStringFromList(record->heartRateList);
        item["beginMeasurementDate"] = timeTextOr(record->measurementDate, "");
        item["endMeasurementDate"] = std::move(end);
        item["quantityOfHeartRate"] = count;
        // This key and the four after it are sent as empty texts; nothing here works them out from
        // the samples.
        item["maxHeartRate"] = "";
        item["minHeartRate"] = "";
        item["exetimeCpm"] = "";
        item["exetimeLf"] = "";
        item["exetimeSup"] = "";
        item["created"] = now;
        item["updated"] = now;
    }
    setRecordList("sportHeartRateAnalysisList", std::move(list));
}
