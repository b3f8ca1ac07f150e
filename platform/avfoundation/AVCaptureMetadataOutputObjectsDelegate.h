#pragma once

#include "AVMetadataObject.h"

#include <memory>
#include <vector>

class AVCaptureConnection;
class AVCaptureMetadataOutput;

class AVCaptureMetadataOutputObjectsDelegate {
public:
    virtual ~AVCaptureMetadataOutputObjectsDelegate() = default;
    // The codes found in one frame; never an empty batch.
    virtual void captureOutput(AVCaptureMetadataOutput& output, const std::vector<std::shared_ptr<AVMetadataObject>>& metadataObjects,
        AVCaptureConnection* connection) = 0;
};
