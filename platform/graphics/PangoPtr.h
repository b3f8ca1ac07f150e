#pragma once

#include <memory>

typedef struct _PangoAttrList PangoAttrList;
typedef struct _PangoFontDescription PangoFontDescription;
typedef struct _PangoFontMetrics PangoFontMetrics;
typedef struct _PangoLayoutIter PangoLayoutIter;
typedef struct _FcFontSet FcFontSet;
typedef struct _FcObjectSet FcObjectSet;
typedef struct _FcPattern FcPattern;

// Owning pointers for the font stack's values that are not GObjects (those go in GObjectPtr):
// Pango's, and fontconfig's beneath it. Released out of line, so that the headers holding them
// need neither library.
struct PangoRelease {
    void operator()(PangoAttrList* list) const;
    void operator()(PangoFontDescription* description) const;
    void operator()(PangoFontMetrics* metrics) const;
    void operator()(PangoLayoutIter* iter) const;
};
template<typename T>
using PangoPtr = std::unique_ptr<T, PangoRelease>;

struct FontconfigRelease {
    void operator()(FcFontSet* fonts) const;
    void operator()(FcObjectSet* objects) const;
    void operator()(FcPattern* pattern) const;
};
template<typename T>
using FontconfigPtr = std::unique_ptr<T, FontconfigRelease>;
