#pragma once

#include "QVNetwork/QVJSonResponse.h"

// The reply class of the device requests.
class QVDMJsonResponse : public QVJSonResponse {
public:
    QVDMJsonResponse() = default;
    ~QVDMJsonResponse() override;
};
