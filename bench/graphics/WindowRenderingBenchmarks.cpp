// Rendering a window beside the floor of painting the same rectangles and text runs with
// Cairo and Pango directly, measured in the same iterations: each row carries the direct
// painting per frame ("floor_s"); the ratios follow the report. Labels keep their layouts from
// frame to frame while their texts stay, and so does the floor; where the texts change every
// frame, both sides lay them out again.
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
// place the label centres it. The layouts are kept from frame to frame until a text changes.
class DirectPainter {
public:
    DirectPainter(const std::vector<Cell>& cells, const PangoFontDescription* font)
        : m_cells(cells)
        , m_font(font)
        , m_layouts(cells.size())
    {
    }

    void setText(std::size_t index, std::string text)
    {
        m_cells[index].text = std::move(text);
        m_layouts[index].reset();
    }

    void paint(cairo_surface_t* surface)
    {
        CairoContextPtr context(cairo_create(surface));
        cairo_t* cr = context.get();
        cairo_scale(cr, kScale, kScale);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        for (std::size_t index = 0; index < m_cells.size(); ++index) {
            const Cell& cell = m_cells[index];
            cairo_rectangle(cr, cell.frame.origin.x, cell.frame.origin.y, cell.frame.size.width, cell.frame.size.height);
            cairo_set_source_rgb(cr, cell.color.red, cell.color.green, cell.color.blue);
            cairo_fill(cr);
            auto& layout = m_layouts[index];
            if (!layout) {
                layout.reset(pango_layout_new(TextEngine::context()));
                pango_layout_set_font_description(layout.get(), m_font);
                pango_layout_set_text(layout.get(), cell.text.c_str(), -1);
            }
            int width = 0, height = 0;
            pango_layout_get_size(layout.get(), &width, &height);
            cairo_set_source_rgb(cr, 0, 0, 0);
            cairo_move_to(cr, cell.frame.origin.x, cell.frame.origin.y + (cell.frame.size.height - height / double(PANGO_SCALE)) / 2);
            pango_cairo_show_layout(cr, layout.get());
        }
        context.reset();
        cairo_surface_flush(surface);
    }

private:
    std::vector<Cell> m_cells;
    const PangoFontDescription* m_font;
    std::vector<GObjectPtr<PangoLayout>> m_layouts;
};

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
    DirectPainter painter(layout, font->pangoFontDescription());
    double floor = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        UIGraphicsPushContext(context);
        ViewRenderer::drawViewHierarchyInRect(*window, CGRectMake(0, 0, kWidth, kHeight), false);
        UIGraphicsPopContext();
        double elapsed = secondsSince(start);
        state.SetIterationTime(elapsed);

        start = Clock::now();
        painter.paint(surface.get());
        floor += secondsSince(start);
    }
    setBenchFloor(state, floor);
}
BENCHMARK(BM_RenderWindowOf200Labels)->UseManualTime()->Unit(benchmark::kMillisecond);
const bool s_renderRatio = BenchRatio::add({ "a window of 200 labels rendered into a kept context", "the same rectangles and texts painted with Cairo and Pango",
    { "BM_RenderWindowOf200Labels" }, { "BM_RenderWindowOf200Labels", kBenchFloorCounter }, "<= 1.5x" });

// The same with every label's text new in every frame, as a screen of live values shows them:
// both sides lay every text out again.
void BM_RenderWindowOf200ChangingLabels(benchmark::State& state)
{
    UIScreen::mainScreen().setScale(kScale);
    auto layout = cells();
    auto window = makeWindow(layout);
    std::vector<std::shared_ptr<UILabel>> labels;
    for (const auto& view : window->subviews())
        labels.push_back(std::dynamic_pointer_cast<UILabel>(view));
    auto font = UIFont::systemFontOfSize(kFontSize);
    CairoSurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(kWidth * kScale), int(kHeight * kScale)));
    auto context = CGContext::createImageContext(CGSizeMake(kWidth, kHeight), false, kScale);
    DirectPainter painter(layout, font->pangoFontDescription());
    double floor = 0;
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        std::vector<std::string> texts;
        texts.reserve(labels.size());
        for (std::size_t index = 0; index < labels.size(); ++index)
            texts.push_back("第" + std::to_string((index + static_cast<std::size_t>(frame)) % 1000) + "项");
        auto start = Clock::now();
        for (std::size_t index = 0; index < labels.size(); ++index)
            labels[index]->setText(texts[index]);
        UIGraphicsPushContext(context);
        ViewRenderer::drawViewHierarchyInRect(*window, CGRectMake(0, 0, kWidth, kHeight), false);
        UIGraphicsPopContext();
        state.SetIterationTime(secondsSince(start));

        start = Clock::now();
        for (std::size_t index = 0; index < labels.size(); ++index)
            painter.setText(index, texts[index]);
        painter.paint(surface.get());
        floor += secondsSince(start);
    }
    setBenchFloor(state, floor);
}
BENCHMARK(BM_RenderWindowOf200ChangingLabels)->UseManualTime()->Unit(benchmark::kMillisecond);
const bool s_changingRatio = BenchRatio::add({ "a window of 200 labels whose texts change every frame, rendered into a kept context",
    "the same rectangles and new texts laid out and painted with Cairo and Pango", { "BM_RenderWindowOf200ChangingLabels" },
    { "BM_RenderWindowOf200ChangingLabels", kBenchFloorCounter }, "<= 1.5x" });

// The same with a new image per frame, as snapshots and window PNGs make them: the extra is
// clearing the 4 MB bitmap kept from the frame before and copying it into the image.
void BM_SnapshotWindowOf200Labels(benchmark::State& state)
{
    UIScreen::mainScreen().setScale(kScale);
    auto layout = cells();
    auto window = makeWindow(layout);
    auto font = UIFont::systemFontOfSize(kFontSize);
    CairoSurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(kWidth * kScale), int(kHeight * kScale)));
    DirectPainter painter(layout, font->pangoFontDescription());
    double floor = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        auto image = ViewRenderer::snapshotImage(*window, false);
        benchmark::DoNotOptimize(image);
        double elapsed = secondsSince(start);
        state.SetIterationTime(elapsed);

        start = Clock::now();
        painter.paint(surface.get());
        floor += secondsSince(start);
    }
    setBenchFloor(state, floor);
}
BENCHMARK(BM_SnapshotWindowOf200Labels)->UseManualTime()->Unit(benchmark::kMillisecond);
const bool s_snapshotRatio = BenchRatio::add({ "a snapshot image of a window of 200 labels", "the same rectangles and texts painted with Cairo and Pango",
    { "BM_SnapshotWindowOf200Labels" }, { "BM_SnapshotWindowOf200Labels", kBenchFloorCounter }, "<= 2.5x" });

}
