#pragma once

#include "graphics/CGImage.h"

#include <string>
#include <vector>

// Writes opaque frames of one size as a looping GIF with one shared palette: the 256 colours
// used most across all frames, every other colour drawn as its nearest of them.
class GIFWriter {
public:
    struct Frame {
        CGImageRef image;
        // Hundredths of a second.
        int delay;
    };

    static bool write(const std::vector<Frame>& frames, const std::string& path);
};
