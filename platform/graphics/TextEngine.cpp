/*
 * Supplies the Pango context that layouts are created from, set up once per thread on first use
 * and handed out as a borrowed pointer that callers must not unref.
 */
#include "graphics/TextEngine.h"

#include "graphics/CairoPtr.h"
#include "graphics/GLibPtr.h"

PangoContext* TextEngine::context()
{
    thread_local GObjectPtr<PangoContext> s_context = [] {
        PangoFontMap* fontMap = pango_cairo_font_map_get_default();
        GObjectPtr<PangoContext> context(pango_font_map_create_context(fontMap));
        configure(context.get());
        return context;
    }();
    return s_context.get();
}

void TextEngine::configure(PangoContext* context)
{
    CairoFontOptionsPtr options(cairo_font_options_create());
    cairo_font_options_set_hint_metrics(options.get(), CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options.get(), CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_antialias(options.get(), CAIRO_ANTIALIAS_GRAY);
    // Pango copies the options, so the local ones can be released on return.
    pango_cairo_context_set_font_options(context, options.get());
    pango_context_set_language(context, language());
    // Rounding would move glyphs to whole units and make widths depend on scale.
    pango_context_set_round_glyph_positions(context, FALSE);
}

PangoLanguage* TextEngine::language()
{
    // Pango never frees language tags, so the pointer stays valid.
    static PangoLanguage* s_language = pango_language_from_string("zh-cn");
    return s_language;
}
