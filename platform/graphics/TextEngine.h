#pragma once

#include <pango/pangocairo.h>

// The Pango set-up shared by measuring and drawing. Pango objects are not thread-safe, so
// each thread gets its own context. Metrics are unhinted, so a text measures the same at any
// drawing scale and the size measured is the size drawn.
class TextEngine {
public:
    static PangoContext* context();
    static void configure(PangoContext* context);
    // The language that picks Simplified Chinese glyph forms from the CJK fonts.
    static PangoLanguage* language();
};
