#pragma once

#include "graphics/CairoPtr.h"

// Keeps the large bitmaps that images and image contexts let go of, and hands one of the same
// size out again: every page of a new bitmap faults on first touch, which costs more than
// drawing a whole window into it. A kept bitmap is handed out only once nobody else holds it.
class BitmapPool {
public:
    enum class Pixels {
        // Transparent black, as a new bitmap is.
        Cleared,
        // As last drawn: the caller writes every pixel itself.
        Overwritten,
    };

    // An ARGB32 image surface of the size; its status tells whether it could be made.
    static CairoSurfacePtr take(int width, int height, Pixels pixels);
};
