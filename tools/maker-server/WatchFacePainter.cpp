/*
 * Paints one of four watch faces into an in-memory Cairo image and returns it as PNG bytes. png()
 * lays down the rim and the screen, then hands the same context to the routine for the style,
 * which draws over them around the centre. Colour, line width and line cap stay set in that
 * context from call to call, so a colour has to be chosen before each helper that draws. Later
 * shapes cover earlier ones.
 */
#include "maker-server/WatchFacePainter.h"

#include <cairo.h>

#include <cmath>
#include <memory>

namespace {

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
using Context = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;

constexpr double kPi = 3.14159265358979323846;
constexpr double kMargin = 6;

void roundedRectangle(cairo_t* cr, double x, double y, double width, double height, double radius)
{
    // Starting a new sub-path keeps Cairo from drawing a line from an earlier point to the first
    // arc. The four quarter arcs run clockwise and Cairo joins them with the straight edges; the
    // caller fills the path.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + width - radius, y + radius, radius, -kPi / 2, 0);
    cairo_arc(cr, x + width - radius, y + height - radius, radius, 0, kPi / 2);
    cairo_arc(cr, x + radius, y + height - radius, radius, kPi / 2, kPi);
    cairo_arc(cr, x + radius, y + radius, radius, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

void centredText(cairo_t* cr, const char* text, double centreX, double baseline, double size, bool bold)
{
    cairo_select_font_face(cr, "Noto Sans", CAIRO_FONT_SLANT_NORMAL, bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text, &extents);
    // Taking off x_bearing centres the visible ink rather than the pen position. With centreX 90,
    // width 40 and bearing 2 the pen starts at 68 and the ink spans 70 to 110.
    cairo_move_to(cr, centreX - extents.width / 2 - extents.x_bearing, baseline);
    cairo_show_text(cr, text);
}

void hand(cairo_t* cr, double cx, double cy, double angle, double length, double width)
{
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, cx, cy);
    // Angles run clockwise from twelve o'clock. As y grows downwards, the cosine is subtracted:
    // kPi / 2 ends at (cx + length, cy), three o'clock.
    cairo_line_to(cr, cx + length * std::sin(angle), cy - length * std::cos(angle));
    cairo_stroke(cr);
}

void analogue(cairo_t* cr, double cx, double cy)
{
    constexpr double radius = 72;
    for (int tick = 0; tick < 12; ++tick) {
        double angle = tick * kPi / 6;
        // Ticks 0, 3, 6 and 9 are the quarter hours: 16 pixels long instead of 9, thicker and in
        // gold.
        double inner = tick % 3 == 0 ? radius - 16 : radius - 9;
        cairo_set_source_rgb(cr, tick % 3 == 0 ? 1 : 0.6, tick % 3 == 0 ? 0.8 : 0.6, tick % 3 == 0 ? 0.3 : 0.6);
        cairo_set_line_width(cr, tick % 3 == 0 ? 4 : 2);
        cairo_move_to(cr, cx + inner * std::sin(angle), cy - inner * std::cos(angle));
        cairo_line_to(cr, cx + radius * std::sin(angle), cy - radius * std::cos(angle));
        cairo_stroke(cr);
    }
    cairo_set_source_rgb(cr, 0.95, 0.95, 0.95);
    // The hour hand includes the minutes: 10 + 8/60 hours at 30 degrees each is 304 degrees, a
    // little past the ten.
    hand(cr, cx, cy, (10 + 8.0 / 60) * kPi / 6, 40, 6);
    // Minutes and seconds advance 6 degrees each, so 8 minutes give 48 degrees and the 40 seconds
    // below give 240.
    hand(cr, cx, cy, 8 * kPi / 30, 60, 4);
    cairo_set_source_rgb(cr, 0.95, 0.3, 0.25);
    hand(cr, cx, cy, 40 * kPi / 30, 64, 1.5);
    cairo_arc(cr, cx, cy, 5, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.7, 0.7, 0.7);
    centredText(cr, "SUN 13", cx, cy + 120, 16, false);
}

void digital(cairo_t* cr, double cx, double cy)
{
    cairo_set_source_rgb(cr, 0.35, 0.8, 1);
    centredText(cr, "10", cx, cy - 12, 64, true);
    cairo_set_source_rgb(cr, 1, 1, 1);
    centredText(cr, "08", cx, cy + 58, 64, true);
    cairo_set_source_rgb(cr, 0.7, 0.7, 0.7);
    centredText(cr, "SUN 12/13", cx, cy + 110, 15, false);
    centredText(cr, "8652", cx, cy - 100, 18, false);
}

void rings(cairo_t* cr, double cx, double cy)
{
    struct Ring {
        double radius, red, green, blue, share;
    };
    // The radii lie 14 apart and the lines are 11 wide, which leaves 3 pixels between neighbouring
    // rings.
    for (auto ring : { Ring { 66, 0.98, 0.22, 0.35, 0.82 }, Ring { 52, 0.55, 0.9, 0.2, 0.6 }, Ring { 38, 0.2, 0.85, 0.95, 0.9 } }) {
        cairo_set_line_width(cr, 11);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_source_rgba(cr, ring.red, ring.green, ring.blue, 0.25);
        cairo_arc(cr, cx, cy - 30, ring.radius, 0, 2 * kPi);
        cairo_stroke(cr);
        cairo_set_source_rgb(cr, ring.red, ring.green, ring.blue);
        // Starts at twelve o'clock and runs clockwise over the faint full circle; a share of 0.6
        // covers 216 degrees.
        cairo_arc(cr, cx, cy - 30, ring.radius, -kPi / 2, -kPi / 2 + 2 * kPi * ring.share);
        cairo_stroke(cr);
    }
    cairo_set_source_rgb(cr, 1, 1, 1);
    centredText(cr, "10:08", cx, cy + 90, 36, true);
    cairo_set_source_rgb(cr, 0.7, 0.7, 0.7);
    centredText(cr, "8652 steps", cx, cy + 118, 15, false);
}

void starry(cairo_t* cr, double cx, double cy)
{
    // A fixed scatter: the same picture on every draw.
    unsigned seed = 7;
    for (int star = 0; star < 40; ++star) {
        // Unsigned arithmetic wraps around by definition, so the sequence is repeatable. The
        // shifts below skip the lowest bits, which repeat soonest in this kind of generator.
        seed = seed * 1103515245u + 12345u;
        // The remainders keep star centres between 16 and 165 across and, below, between 26 and
        // 325 down.
        double x = kMargin + 10 + (seed >> 8) % 150;
        seed = seed * 1103515245u + 12345u;
        double y = kMargin + 20 + (seed >> 8) % 300;
        double size = 0.6 + ((seed >> 4) % 3) * 0.5;
        cairo_set_source_rgba(cr, 1, 1, 1, 0.5 + ((seed >> 6) % 5) * 0.1);
        cairo_arc(cr, x, y, size, 0, 2 * kPi);
        cairo_fill(cr);
    }
    cairo_set_source_rgb(cr, 1, 0.93, 0.7);
    cairo_arc(cr, cx + 40, cy - 110, 16, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    centredText(cr, "10:08", cx, cy + 20, 42, false);
    cairo_set_source_rgb(cr, 0.75, 0.8, 1);
    centredText(cr, "SUN 13", cx, cy + 50, 15, false);
}

cairo_status_t appendTo(void* closure, const unsigned char* data, unsigned int length)
{
    // Cairo delivers the PNG in pieces, so each one is appended to the string passed as closure.
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

} // namespace

std::optional<std::string> WatchFacePainter::png(int style)
{
    // Rejecting other values here is what lets the default branch below stand for style 3 alone.
    if (style < 0 || style > 3)
        return std::nullopt;
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight), &cairo_surface_destroy);
    Context context(cairo_create(surface.get()), &cairo_destroy);
    cairo_t* cr = context.get();
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_BEST);

    // The band's screen behind its glass.
    roundedRectangle(cr, 0, 0, kWidth, kHeight, 40);
    cairo_set_source_rgb(cr, 0.16, 0.16, 0.18);
    cairo_fill(cr);
    // The corner radius is the outer 40 less the margin of 6, so the rim keeps an even width round
    // the corners.
    roundedRectangle(cr, kMargin, kMargin, kWidth - 2 * kMargin, kHeight - 2 * kMargin, 34);
    if (style == 3) {
        auto sky = cairo_pattern_create_linear(0, 0, 0, kHeight);
        cairo_pattern_add_color_stop_rgb(sky, 0, 0.05, 0.07, 0.25);
        cairo_pattern_add_color_stop_rgb(sky, 1, 0.25, 0.1, 0.4);
        cairo_set_source(cr, sky);
        cairo_fill(cr);
        // The context holds its own reference to the pattern, so this releases only the one made
        // here.
        cairo_pattern_destroy(sky);
    } else {
        cairo_set_source_rgb(cr, 0.02, 0.02, 0.03);
        cairo_fill(cr);
    }

    double cx = kWidth / 2.0;
    double cy = kHeight / 2.0;
    switch (style) {
    case 0:
        analogue(cr, cx, cy);
        break;
    case 1:
        digital(cr, cx, cy);
        break;
    case 2:
        rings(cr, cx, cy);
        break;
    default:
        starry(cr, cx, cy);
        break;
    }
    cairo_surface_flush(surface.get());
    std::string bytes;
    // A surface that could not be created reports its error here too, and the caller gets nullopt.
    if (cairo_surface_write_to_png_stream(surface.get(), &appendTo, &bytes) != CAIRO_STATUS_SUCCESS)
        return std::nullopt;
    return bytes;
}
