// A picture of the device detail screen of a wristband (18 rows under a navigation bar), as
// snapshots and window PNGs take it, beside the floor of drawing the same picture by hand:
// what the screen shows is read once from its views (filled rectangles, pictures and texts
// with their fonts, colours and places) and painted with Cairo and Pango into a surface that
// is its image. Both sides keep their laid-out texts from frame to frame.
#include "BenchRatio.h"
#include "DeviceInfo/JXBaseDeviceInfoViewController.h"
#include "QVDeviceManager/Interface/DB/CoreData/CoreDataManager.h"
#include "QVDeviceManager/Interface/DB/CoreData/QVLocalDataHelper.h"
#include "QVDeviceManager/Interface/Model/QVDevice.h"
#include "graphics/CairoPtr.h"
#include "graphics/GLibPtr.h"
#include "graphics/TextEngine.h"
#include "graphics/UIColor.h"
#include "graphics/UIFont.h"
#include "graphics/UIImage.h"
#include "uikit/UIImageView.h"
#include "uikit/UILabel.h"
#include "uikit/UINavigationController.h"
#include "uikit/UIScreen.h"
#include "uikit/UIWindow.h"
#include "uikit/ViewRenderer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// In points and pixels per point: the picture is 750 x 1334 pixels.
constexpr CGFloat kWidth = 375, kHeight = 667, kScale = 2;

// The screen on a phone, its device stored in a store of its own.
struct DetailScreen {
    std::shared_ptr<UIWindow> window;

    DetailScreen()
    {
        // The process id in the name keeps runs that overlap in time out of each other's
        // directory.
        auto home = std::filesystem::temp_directory_path() / ("qv-deviceinfo-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(home);
        // Set before the data manager is first used here, so a path taken from QV_HOME at that
        // moment is this process's own. The last argument replaces a value already in the
        // environment.
        setenv("QV_HOME", home.c_str(), 1);
        CoreDataManager::sharedManager().setDataBase("bench");
        auto row = QVLocalDataHelper::shareInstance().DeviceWithDictionary({ { "id", "bench-band-01" }, { "mac", "C4:00:00:00:29:01" },
            { "productTypeCode", "4" }, { "isActive", 1 }, { "created", 10 }, { "isDelete", 0 }, { "name", "QV657-B" }, { "communicationType", 4 },
            { "sn", "SN20250611" }, { "softwareVersion", "V1.0.5" } });
        auto detail = std::make_shared<JXBaseDeviceInfoViewController>();
        detail->setDevice(QVDevice::initWithDevice(row));
        // Scale and bounds come before the window, which takes its size from the screen's bounds.
        UIScreen::mainScreen().setScale(kScale);
        UIScreen::mainScreen().setBounds(CGRectMake(0, 0, kWidth, kHeight));
        window = UIWindow::make(UIScreen::mainScreen().bounds());
        window->setRootViewController(UINavigationController::initWithRootViewController(detail));
        window->makeKeyAndVisible();
        // Gives the views their frames now, because the benchmark reads them right after
        // construction.
        window->layoutIfNeeded();
    }

    ~DetailScreen()
    {
        window->setHidden(true);
        CoreDataManager::sharedManager().cleanUp();
    }
};

// What the screen shows, in window points, in drawing order.
struct Mark {
    enum class Kind { Fill, Picture, Text } kind = Kind::Fill;
    CGRect frame {};
    // In window points like the frame; nullopt means that no ancestor clips the mark.
    std::optional<CGRect> clip;
    CGFloat cornerRadius = 0;
    CGColorRGBA color {};
    CGImageRef picture;
    std::string text;
    // Nothing here frees this pointer. It is read when the text is first laid out, where Pango
    // copies the description, so it has to stay valid until the first paint.
    const PangoFontDescription* font = nullptr;
    NSTextAlignment alignment = NSTextAlignment::Left;
};

// Walks the tree depth first and appends a view's own marks before those of its subviews, so
// painting the vector from front to back puts children over their parents. A hidden or fully
// transparent view ends the walk for its whole subtree.
void record(const UIView& view, const UIWindow& window, std::optional<CGRect> clip, std::vector<Mark>& marks)
{
    if (view.isHidden() || view.alpha() <= 0)
        return;
    CGRect frame = view.convertRectToView(view.bounds(), &window);
    // The returned reference points into the vector and lasts only until the next mark is
    // appended, so each mark is filled in completely before another is made.
    auto mark = [&](Mark::Kind kind) -> Mark& {
        Mark& made = marks.emplace_back();
        made.kind = kind;
        made.frame = frame;
        made.clip = clip;
        return made;
    };
    // The order of these three checks is the drawing order within one view: background, then
    // picture, then text.
    if (const auto& background = view.backgroundColor(); background && background->rgba().alpha > 0) {
        Mark& fill = mark(Mark::Kind::Fill);
        fill.cornerRadius = view.layer()->cornerRadius();
        fill.color = background->rgba();
    }
    if (const auto* image = dynamic_cast<const UIImageView*>(&view); image && image->image())
        mark(Mark::Kind::Picture).picture = image->image()->CGImage();
    if (const auto* label = dynamic_cast<const UILabel*>(&view); label && label->text() && !label->text()->empty()) {
        Mark& text = mark(Mark::Kind::Text);
        text.color = label->textColor()->rgba();
        text.text = *label->text();
        text.font = label->font()->pangoFontDescription();
        text.alignment = label->textAlignment();
    }
    // Narrowed only after the view's own marks are made, so its bounds clip its subviews and not
    // its own background. The clip is a by-value parameter, so siblings are unaffected. With a
    // clip of (0, 0, 375, 667), a clipping view at (300, 600) sized 200 x 100 passes on (300, 600)
    // sized 75 x 67.
    if (view.clipsToBounds())
        clip = clip ? CGRectIntersection(*clip, frame) : frame;
    for (const auto& subview : view.subviews())
        record(*subview, window, clip, marks);
}

// The marks painted with Cairo and Pango, each text laid out once and kept.
class HandPainter {
public:
    explicit HandPainter(std::vector<Mark> marks)
        : m_marks(std::move(marks))
        , m_layouts(m_marks.size())
    {
    }

    // Draws one whole frame in points. The first call also lays out the texts; later calls reuse
    // those layouts, so the text and font of a mark must not change between frames.
    void paint(cairo_surface_t* surface)
    {
        CairoContextPtr context(cairo_create(surface));
        cairo_t* cr = context.get();
        // From here coordinates are in points: (100, 50) lands on pixel (200, 100).
        cairo_scale(cr, kScale, kScale);
        // Opaque white over the whole surface wipes the previous frame, which lets one surface
        // serve every iteration.
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        for (std::size_t index = 0; index < m_marks.size(); ++index) {
            const Mark& mark = m_marks[index];
            const CGRect& r = mark.frame;
            if (mark.clip) {
                // cairo_clip can only shrink the current clip, so the state is saved here and
                // restored after the mark; otherwise one mark's clip would also cut the marks that
                // follow.
                cairo_save(cr);
                cairo_rectangle(cr, mark.clip->origin.x, mark.clip->origin.y, mark.clip->size.width, mark.clip->size.height);
                cairo_clip(cr);
            }
            switch (mark.kind) {
            case Mark::Kind::Fill:
                if (mark.cornerRadius > 0) {
                    CGFloat radius = mark.cornerRadius;
                    // cairo_arc draws a line from an existing current point to its start, and the
                    // cairo_move_to of an earlier text can leave one. A new sub-path prevents that
                    // stray edge.
                    cairo_new_sub_path(cr);
                    // Four quarter circles, clockwise on the screen because y grows downwards;
                    // Cairo joins them with the straight edges. For a 100 x 40 frame at the origin
                    // and radius 5 the centres are (95, 5), (95, 35), (5, 35) and (5, 5).
                    cairo_arc(cr, r.maxX() - radius, r.minY() + radius, radius, -M_PI / 2, 0);
                    cairo_arc(cr, r.maxX() - radius, r.maxY() - radius, radius, 0, M_PI / 2);
                    cairo_arc(cr, r.minX() + radius, r.maxY() - radius, radius, M_PI / 2, M_PI);
                    cairo_arc(cr, r.minX() + radius, r.minY() + radius, radius, M_PI, 3 * M_PI / 2);
                    cairo_close_path(cr);
                } else {
                    cairo_rectangle(cr, r.origin.x, r.origin.y, r.size.width, r.size.height);
                }
                cairo_set_source_rgba(cr, mark.color.red, mark.color.green, mark.color.blue, mark.color.alpha);
                cairo_fill(cr);
                break;
            case Mark::Kind::Picture:
                cairo_save(cr);
                cairo_translate(cr, r.origin.x, r.origin.y);
                // Maps picture pixels onto the frame in points. A 60-pixel-wide picture in a
                // 30-point frame is scaled by 0.5, which the screen scale of 2 brings back to one
                // picture pixel per surface pixel.
                cairo_scale(cr, r.size.width / mark.picture->width(), r.size.height / mark.picture->height());
                cairo_set_source_surface(cr, mark.picture->surface(), 0, 0);
                // Paints the whole clip region, but a surface source is transparent outside its
                // own extent, so only the picture's rectangle changes.
                cairo_paint(cr);
                cairo_restore(cr);
                break;
            case Mark::Kind::Text: {
                // Slot index belongs to mark index; it stays null for fills and pictures and is
                // filled on a text's first paint.
                auto& layout = m_layouts[index];
                if (!layout) {
                    layout.reset(pango_layout_new(TextEngine::context()));
                    pango_layout_set_font_description(layout.get(), mark.font);
                    pango_layout_set_text(layout.get(), mark.text.c_str(), -1);
                }
                int width = 0, height = 0;
                // The size comes in Pango units, PANGO_SCALE (1024) to the point: 51200 is 50
                // points.
                pango_layout_get_size(layout.get(), &width, &height);
                CGFloat w = width / double(PANGO_SCALE), h = height / double(PANGO_SCALE);
                // The layout is given no width, so Pango neither wraps nor aligns within the frame
                // and the offset is worked out here. A 50-point text centred in a 100-point frame
                // at x = 10 starts at 35.
                CGFloat x = mark.alignment == NSTextAlignment::Center ? r.origin.x + (r.size.width - w) / 2
                    : mark.alignment == NSTextAlignment::Right        ? r.maxX() - w
                                                                      : r.origin.x;
                cairo_set_source_rgba(cr, mark.color.red, mark.color.green, mark.color.blue, mark.color.alpha);
                // pango_cairo_show_layout takes the current point as the layout's top left corner,
                // not its baseline, so half the spare height centres the text vertically.
                cairo_move_to(cr, x, r.origin.y + (r.size.height - h) / 2);
                pango_cairo_show_layout(cr, layout.get());
                break;
            }
            }
            if (mark.clip)
                cairo_restore(cr);
        }
        // The context is released and the surface flushed so that pending drawing has reached the
        // pixels before differingShare reads them directly.
        context.reset();
        cairo_surface_flush(surface);
    }

    std::size_t count(Mark::Kind kind) const
    {
        return static_cast<std::size_t>(std::count_if(m_marks.begin(), m_marks.end(), [&](const Mark& mark) { return mark.kind == kind; }));
    }

private:
    // Declared before m_layouts because the constructor sizes that vector from this one, and
    // members are initialised in declaration order.
    std::vector<Mark> m_marks;
    std::vector<GObjectPtr<PangoLayout>> m_layouts;
};

// Share of the pixels whose colour differs by more than a few levels in a channel.
double differingShare(const CGImage& image, cairo_surface_t* surface)
{
    const unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    std::size_t differing = 0;
    for (std::size_t y = 0; y < image.height(); ++y) {
        for (std::size_t x = 0; x < image.width(); ++x) {
            // The stride is in bytes and may exceed the row's pixels, so the row offset is added
            // before the cast to 32-bit words.
            std::uint32_t a = image.pixelAt(x, y), b = reinterpret_cast<const std::uint32_t*>(data + y * stride)[x];
            for (int shift = 0; shift < 32; shift += 8) {
                // Levels 200 and 208 still count as equal, 200 and 209 do not. The break leaves
                // only the channel loop, so a pixel is counted once however many channels differ.
                if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > 8) {
                    ++differing;
                    break;
                }
            }
        }
    }
    return double(differing) / double(image.width() * image.height());
}

void BM_SnapshotDeviceDetailScreen(benchmark::State& state)
{
    // Declared first and so destroyed last: the painter's marks hold font pointers taken from this
    // screen's labels.
    DetailScreen screen;
    std::vector<Mark> marks;
    // The marks are gathered outside the timed loop, so the floor covers painting and, on the
    // first frame, text layout, but not the walk through the views.
    record(*screen.window, *screen.window, std::nullopt, marks);
    HandPainter painter(std::move(marks));
    CairoSurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(kWidth * kScale), int(kHeight * kScale)));
    double floor = 0;
    std::shared_ptr<UIImage> last;
    for (auto _ : state) {
        auto start = Clock::now();
        auto image = ViewRenderer::snapshotImage(*screen.window, true);
        benchmark::DoNotOptimize(image);
        state.SetIterationTime(secondsSince(start));

        // The same clock is restarted for the hand-made picture. Its time goes into the floor
        // total and not into the iteration time.
        start = Clock::now();
        painter.paint(surface.get());
        floor += secondsSince(start);
        // Moved after both timings are taken, so releasing the previous image counts for neither
        // side. It stays null if no iteration ran, and the share is then reported as 1.
        last = std::move(image);
    }
    setBenchFloor(state, floor);
    state.counters["fills"] = double(painter.count(Mark::Kind::Fill));
    state.counters["texts"] = double(painter.count(Mark::Kind::Text));
    state.counters["pictures"] = double(painter.count(Mark::Kind::Picture));
    // How close the hand-made picture comes to the screen's.
    state.counters["differing_pixels"] = last ? differingShare(*last->CGImage(), surface.get()) : 1;
}
BENCHMARK(BM_SnapshotDeviceDetailScreen)->UseManualTime()->Unit(benchmark::kMillisecond);
// Initialising this constant is what registers the comparison, before main runs; the value itself
// is not needed.
const bool s_detailRatio = BenchRatio::add({ "a snapshot image of the device detail screen, 18 rows under a navigation bar",
    "the same fills, pictures and texts painted with Cairo and Pango", { "BM_SnapshotDeviceDetailScreen" },
    { "BM_SnapshotDeviceDetailScreen", kBenchFloorCounter }, "<= 1.5x" });

}
