#pragma once

#include <cairo.h>

#include <memory>

// Owning pointers for Cairo's objects: each releases its object with the matching call when it
// goes, so no path of a function forgets it.
template<typename T, void (*Release)(T*)>
struct CairoRelease {
    void operator()(T* object) const { Release(object); }
};

using CairoContextPtr = std::unique_ptr<cairo_t, CairoRelease<cairo_t, cairo_destroy>>;
using CairoSurfacePtr = std::unique_ptr<cairo_surface_t, CairoRelease<cairo_surface_t, cairo_surface_destroy>>;
using CairoPatternPtr = std::unique_ptr<cairo_pattern_t, CairoRelease<cairo_pattern_t, cairo_pattern_destroy>>;
using CairoFontOptionsPtr = std::unique_ptr<cairo_font_options_t, CairoRelease<cairo_font_options_t, cairo_font_options_destroy>>;
using CairoPathPtr = std::unique_ptr<cairo_path_t, CairoRelease<cairo_path_t, cairo_path_destroy>>;
