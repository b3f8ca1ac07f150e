#include "graphics/TextEngine.h"

#include <memory>

namespace {

struct ContextDeleter {
    void operator()(PangoContext* context) const { g_object_unref(context); }
};

}

PangoContext* TextEngine::context()
{
    thread_local std::unique_ptr<PangoContext, ContextDeleter> s_context = [] {
        PangoFontMap* fontMap = pango_cairo_font_map_get_default();
        std::unique_ptr<PangoContext, ContextDeleter> context(pango_font_map_create_context(fontMap));
        configure(context.get());
        return context;
    }();
    return s_context.get();
}

void TextEngine::configure(PangoContext* context)
{
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    pango_context_set_language(context, language());
    pango_context_set_round_glyph_positions(context, FALSE);
}

PangoLanguage* TextEngine::language()
{
    static PangoLanguage* s_language = pango_language_from_string("zh-cn");
    return s_language;
}
