/*
 * Gives each Pango and fontconfig type the release call its library demands, for use as unique_ptr
 * deleters, which are not run on null. Attribute lists and metrics are reference counted, so
 * theirs drops one reference.
 */
#include "graphics/PangoPtr.h"

#include <fontconfig/fontconfig.h>
#include <pango/pango.h>

void PangoRelease::operator()(PangoAttrList* list) const { pango_attr_list_unref(list); }
void PangoRelease::operator()(PangoFontDescription* description) const { pango_font_description_free(description); }
void PangoRelease::operator()(PangoFontMetrics* metrics) const { pango_font_metrics_unref(metrics); }
void PangoRelease::operator()(PangoLayoutIter* iter) const { pango_layout_iter_free(iter); }

// Destroys the patterns in the set too, so a pattern borrowed from it must not get a FontconfigPtr
// of its own.
void FontconfigRelease::operator()(FcFontSet* fonts) const { FcFontSetDestroy(fonts); }
void FontconfigRelease::operator()(FcObjectSet* objects) const { FcObjectSetDestroy(objects); }
void FontconfigRelease::operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
