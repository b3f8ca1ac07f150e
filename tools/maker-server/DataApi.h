#pragma once

#include "maker-server/ApiRequest.h"
#include "maker-server/Envelope.h"
#include "maker-server/MakerStore.h"
#include "maker-server/MeasurementKind.h"

#include <optional>

// The two directions of the device sync and the measurement uploads.
class DataApi {
public:
    explicit DataApi(MakerStore& store)
        : m_store(store)
    {
    }

    // Nothing when the request is not one of its names.
    std::optional<Envelope> handle(const ApiRequest& request);

private:
    Envelope syncFromServer(const ApiRequest& request);
    Envelope syncToServer(const ApiRequest& request);
    Envelope uploadMeasurements(const ApiRequest& request, const MeasurementKind& kind);

    MakerStore& m_store;
};
