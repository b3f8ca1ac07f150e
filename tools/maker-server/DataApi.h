#pragma once

#include "maker-server/ApiRequest.h"
#include "maker-server/Envelope.h"
#include "maker-server/MakerStore.h"

#include <optional>
#include <string_view>

// The two directions of the device sync and the measurement uploads.
class DataApi {
public:
    explicit DataApi(MakerStore& store)
        : m_store(store)
    {
    }

    // Nothing when the request is not one of its names.
    std::optional<Envelope> handle(const ApiRequest& request);

    // The body key that holds the records of a measurement upload; empty for the
    // blood-pressure upload, whose body is the one record. Nothing for other names.
    static std::optional<std::string_view> recordListKey(std::string_view requestName);

private:
    Envelope syncFromServer(const ApiRequest& request);
    Envelope syncToServer(const ApiRequest& request);
    Envelope uploadMeasurements(const ApiRequest& request, std::string_view listKey);

    MakerStore& m_store;
};
