/*
 * Prepares a POST whose one body property is the classification.
 */
#pragma once

#include "QVDeviceManager/NetworkRequest/QVDMBaseRequest.h"

#include <memory>
#include <optional>
#include <string>

// The maker's products of one classification.
class QVGetProductInfoListRequest : public QVDMBaseRequest {
public:
    static std::shared_ptr<QVGetProductInfoListRequest> make() { return std::make_shared<QVGetProductInfoListRequest>(); }
    QVGetProductInfoListRequest() : QVDMBaseRequest("POST", "QVGetProductInfoList") { }

    std::optional<std::string> productClassify() const { return bodyText("productClassify"); }
    // The classification is free text here: no list of permitted values is checked, and nullopt
    // leaves the key out of the body.
    void setProductClassify(const std::optional<std::string>& productClassify) { setBodyText("productClassify", productClassify); }
};
