// Rendering a window beside the floor of painting the same rectangles and text runs with
// Cairo and Pango directly, measured in the same iterations: each row carries the direct
// painting per frame ("floor_s"); the ratios follow the report.
#include "BenchRatio.h"
#include "graphics/CairoPtr.h"
#include "graphics/GLibPtr.h"
#include "graphics/TextEngine.h"
#include "graphics/UIGraphics.h"
#include "graphics/UIColor.h"
#include "graphics/UIFont.h"
#include "uikit/UILabel.h"
#include "uikit/UIScreen.h"
#include "uikit/UIWindow.h"
#include "uikit/ViewRenderer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

constexpr int kColumns = 8;
constexpr int kRows = 25;
constexpr CGFloat kWidth = 375, kHeight = 667, kScale = 2;
constexpr CGFloat kFontSize = 11;

struct Cell {
    CGRect frame;
    CGColorRGBA color;
    std::string text;
};

std::vector<Cell> cells()
{
    std::vector<Cell> result;
    CGFloat w = kWidth / kColumns, h = kHeight / kRows;
    for (int i = 0; i < kColumns * kRows; ++i) {
        int column = i % kColumns, row = i / kColumns;
        CGColorRGBA color { (i * 37 % 255) / 255.0, (i * 91 % 255) / 255.0, (i * 53 % 255) / 255.0, 1 };
        result.push_back({ CGRectMake(column * w, row * h, w - 1, h - 1), color, "第" + std::to_string(i) + "项" });
    }
    return result;
}

std::shared_ptr<UIWindow> makeWindow(const std::vector<Cell>& cells)
{
    auto window = UIWindow::make(CGRectMake(0, 0, kWidth, kHeight));
    window->setBackgroundColor(UIColor::whiteColor());
    auto font = UIFont::systemFontOfSize(kFontSize);
    for (const Cell& cell : cells) {
        auto label = UILabel::make(cell.frame);
        label->setBackgroundColor(UIColor::colorWithRed(cell.color.red, cell.color.green, cell.color.blue, 1));
        label->setFont(font);
        label->setTextColor(UIColor::blackColor());
        label->setText(cell.text);
        window->addSubview(label);
    }
    window->makeKeyAndVisible();
    window->layoutIfNeeded();
    return window;
}

// The same picture with no toolkit: rectangles, then each text laid out and shown at the
// place the label centres it.
void paintDirectly(const std::vector<Cell>& cells, cairo_surface_t* surface, const PangoFontDescription* font)
{
    CairoContextPtr context(cairo_create(surface));
    cairo_t* cr = context.get();
    cairo_scale(cr, kScale, kScale);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    for (const Cell& cell : cells) {
        cairo_rectangle(cr, cell.frame.origin.x, cell.frame.origin.y, cell.frame.size.width, cell.frame.size.height);
        cairo_set_source_rgb(cr, cell.color.red, cell.color.green, cell.color.blue);
        cairo_fill(cr);
        GObjectPtr<PangoLayout> layout(pango_layout_new(TextEngine::context()));
        pango_layout_set_font_description(layout.get(), font);
        pango_layout_set_text(layout.get(), cell.text.c_str(), -1);
        int width = 0, height = 0;
        pango_layout_get_size(layout.get(), &width, &height);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_move_to(cr, cell.frame.origin.x, cell.frame.origin.y + (cell.frame.size.height - height / double(PANGO_SCALE)) / 2);
        pango_cairo_show_layout(cr, layout.get());
    }
    context.reset();
    cairo_surface_flush(surface);
}

// The toolkit's rendering of the window into a context kept from frame to frame, as the
// direct painting does with its surface.
void BM_RenderWindowOf200Labels(benchmark::State& state)
{
    UIScreen::mainScreen().setScale(kScale);
    auto layout = cells();
    auto window = makeWindow(layout);
    auto font = UIFont::systemFontOfSize(kFontSize);
    CairoSurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(kWidth * kScale), int(kHeight * kScale)));
    auto context = CGContext::createImageContext(CGSizeMake(kWidth, kHeight), false, kScale);
    double floor = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        UIGraphicsPushContext(context);
        ViewRenderer::drawViewHierarchyInRect(*window, CGRectMake(0, 0, kWidth, kHeight), false);
        UIGraphicsPopContext();
        double elapsed = secondsSince(start);
        state.SetIterationTime(elapsed);

        start = Clock::now();
        paintDirectly(layout, surface.get(), font->pangoFontDescription());
        floor += secondsSince(start);
    }
    setBenchFloor(state, floor);
}
BENCHMARK(BM_RenderWindowOf200Labels)->UseManualTime()->Unit(benchmark::kMillisecond);
const bool s_renderRatio = BenchRatio::add({ "a window of 200 labels rendered into a kept context", "the same rectangles and texts painted with Cairo and Pango",
    { "BM_RenderWindowOf200Labels" }, { "BM_RenderWindowOf200Labels", kBenchFloorCounter }, "" });

// The same with a new image per frame, as snapshots and window PNGs make them: the extra is
// clearing the 4 MB bitmap kept from the frame before and copying it into the image.
void BM_SnapshotWindowOf200Labels(benchmark::State& state)
{
    UIScreen::mainScreen().setScale(kScale);
    auto layout = cells();
    auto window = makeWindow(layout);
    auto font = UIFont::systemFontOfSize(kFontSize);
    CairoSurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(kWidth * kScale), int(kHeight * kScale)));
    double floor = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        auto image = ViewRenderer::snapshotImage(*window, false);
        benchmark::DoNotOptimize(image);
        double elapsed = secondsSince(start);
        state.SetIterationTime(elapsed);

        start = Clock::now();
        paintDirectly(layout, surface.get(), font->pangoFontDescription());
        floor += secondsSince(start);
    }
    setBenchFloor(state, floor);
}
BENCHMARK(BM_SnapshotWindowOf200Labels)->UseManualTime()->Unit(benchmark::kMillisecond);
const bool s_snapshotRatio = BenchRatio::add({ "a snapshot image of a window of 200 labels", "the same rectangles and texts painted with Cairo and Pango",
    { "BM_SnapshotWindowOf200Labels" }, { "BM_SnapshotWindowOf200Labels", kBenchFloorCounter }, "<= 2.5x" });

}
