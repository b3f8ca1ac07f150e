#pragma once

#include "AVMetadataObject.h"
#include "graphics/CGImage.h"

#include <memory>
#include <string>
#include <vector>

// Finds machine-readable codes in a frame with zbar.
class AVMetadataCodeDetector {
public:
    // The code types zbar reads here.
    static const std::vector<std::string>& supportedTypes();
    // Codes of the given types, in the order zbar finds them.
    static std::vector<std::shared_ptr<AVMetadataObject>> detect(const CGImage& frame, const std::vector<std::string>& types);
};
