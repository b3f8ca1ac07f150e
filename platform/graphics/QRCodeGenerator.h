#pragma once

#include "graphics/CGImage.h"

#include <string>

enum class QRCorrectionLevel {
    L,
    M,
    Q,
    H,
};

// QR codes made with libqrencode, in byte mode like the platform's generator.
class QRCodeGenerator {
public:
    // A grey image without alpha: black modules of `scale` pixels on white, with a quiet zone
    // of `quietZone` modules. nullptr for an empty message or one too long for any version.
    static CGImageRef make(const std::string& message, QRCorrectionLevel level = QRCorrectionLevel::M, int scale = 1, int quietZone = 4);
};
