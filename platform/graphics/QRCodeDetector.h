#pragma once

#include "graphics/CGImage.h"

#include <string>
#include <vector>

// Finds QR codes in an image with zbar and returns their messages, in the order found.
class QRCodeDetector {
public:
    static std::vector<std::string> messagesInImage(const CGImage& image);
};
