// A timed text hint shown and hidden 1,000 times on the virtual clock through the HUD helper,
// beside building, fading and removing the same views by hand with frames, the floor. The
// hand-made path has no constraints, timers of its own or indicator bookkeeping, so the ratio
// is what the HUD's generality costs per hint.
#include "BenchRatio.h"
#include "QVBluetoothUIKit/HUD/QVWProgressHUD.h"
#include "QVBluetoothUIKit/HUD/UIViewController+QVWProgressHUD.h"
#include "dispatch/NSTimer.h"
#include "dispatch/RunLoop.h"
#include "graphics/UIColor.h"
#include "graphics/UIFont.h"
#include "uikit/UIBlurEffect.h"
#include "uikit/UILabel.h"
#include "uikit/UIViewController.h"
#include "uikit/UIVisualEffectView.h"
#include "uikit/UIWindow.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

// Hints per side in one iteration.
constexpr int kHints = 1000;
constexpr double kDuration = 1.5;
constexpr double kFade = 0.3;
constexpr CGFloat kMargin = 15;
const char* const kText = "Settings saved";

struct Screen {
    Screen()
        : window(UIWindow::make(CGRectMake(0, 0, 375, 667)))
        , controller(std::make_shared<UIViewController>())
    {
        // Comes before the window and the hints, so their timers and fades run on virtual time
        // that advance moves; the destructor gives the shared main loop its real clock back.
        RunLoop::main().useVirtualClock(1'750'000'000.0);
        window->setRootViewController(controller);
        window->makeKeyAndVisible();
        window->layoutIfNeeded();
    }
    ~Screen() { RunLoop::main().useRealClock(); }

    std::shared_ptr<UIWindow> window;
    std::shared_ptr<UIViewController> controller;
};

// The hint's views made, placed, faded in, timed, faded out and removed without the HUD.
void handMadeHint(UIView& host)
{
    // The overlay fills the host and carries the bezel, so removing this one view takes the whole
    // hint away.
    auto overlay = UIView::make(host.bounds());
    overlay->setBackgroundColor(UIColor::clearColor());
    auto background = UIView::make(overlay->bounds());
    overlay->addSubview(background);
    auto bezel = UIView::make();
    bezel->layer()->setCornerRadius(5);
    // Needed for the blur, a square-cornered subview, to be cut to the bezel's rounded corners.
    bezel->setClipsToBounds(true);
    auto blur = UIVisualEffectView::initWithEffect(UIBlurEffect::effectWithStyle(UIBlurEffectStyle::SystemThickMaterial));
    bezel->addSubview(blur);
    auto label = std::make_shared<UILabel>();
    label->setFont(UIFont::boldSystemFontOfSize(16));
    label->setTextAlignment(NSTextAlignment::Center);
    label->setText(kText);
    // Sizes the label to its text first, since the bezel is measured from it. A 110 x 20 text
    // gives a 140 x 50 bezel, placed at (117.5, 308.5) in a 375 x 667 overlay.
    label->sizeToFit();
    bezel->addSubview(label);

    CGSize text = label->bounds().size;
    CGSize size { text.width + 2 * kMargin, text.height + 2 * kMargin };
    bezel->setFrame(CGRectMake((overlay->bounds().size.width - size.width) / 2, (overlay->bounds().size.height - size.height) / 2,
        size.width, size.height));
    blur->setFrame(bezel->bounds());
    label->setFrame(CGRectMake(kMargin, kMargin, text.width, text.height));
    overlay->addSubview(bezel);
    // The fade in starts from this value; without it the bezel would already be opaque.
    bezel->setAlpha(0);
    host.addSubview(overlay);

    UIView::animateWithDuration(kFade, [bezel] { bezel->setAlpha(1); });
    // The host owns the overlay through its subviews. The timer and completion hold it weakly, so
    // they don't prolong its life and do nothing if it has already gone.
    std::weak_ptr<UIView> weakOverlay = overlay;
    // Scheduled together with the fade in, so the fade out begins 1.5 s after the hint appears,
    // not 1.5 s after it is fully visible.
    NSTimer::scheduledTimerWithTimeInterval(kDuration, false, [weakOverlay, bezel](NSTimer&) {
        UIView::animateWithDuration(kFade, [bezel] { bezel->setAlpha(0); }, [weakOverlay](bool) {
            if (auto overlay = weakOverlay.lock())
                overlay->removeFromSuperview();
        });
    });
}

// Runs the hints one after another as a user would see them; false if one stayed behind.
template<typename Show>
bool runHints(Screen& screen, Show show, double& seconds)
{
    auto& host = *screen.controller->view();
    auto start = Clock::now();
    for (int i = 0; i < kHints; ++i) {
        // The layout pass after this call is part of the measured cost, on both sides alike.
        show();
        screen.window->layoutIfNeeded();
        // The first advance reaches the timer, which starts the fade out; the second carries that
        // fade past its end so its completion removes the views. The extra 0.01 s keeps the end
        // from resting on an exact comparison of times.
        RunLoop::main().advance(kDuration);
        RunLoop::main().advance(kFade + 0.01);
        // Each hint must start from an empty host. On failure the function returns before adding
        // to seconds, so a broken run leaves the total as it was.
        if (host.subviews().size() != 0)
            return false;
    }
    seconds += std::chrono::duration<double>(Clock::now() - start).count();
    return true;
}

void BM_TextHint(benchmark::State& state)
{
    Screen screen;
    double measured = 0;
    double floor = 0;
    for (auto _ : state) {
        // The total grows over all iterations, so the difference from this value is the time of
        // the current one.
        double before = measured;
        if (!runHints(screen, [&] { showHintMessage(*screen.controller, kText, kDuration); }, measured)) {
            state.SkipWithError("a hint stayed on the screen");
            // The loop has to be left after SkipWithError, which only marks the run as failed.
            break;
        }
        state.SetIterationTime(measured - before);
        if (!runHints(screen, [&] { handMadeHint(*screen.controller->view()); }, floor)) {
            state.SkipWithError("a hand-made hint stayed on the screen");
            break;
        }
    }
    // With the three fixed iterations this is 3,000 hints, counting the HUD's side only.
    auto hints = static_cast<double>(kHints) * static_cast<double>(state.iterations());
    state.SetItemsProcessed(static_cast<std::int64_t>(hints));
    setBenchFloor(state, floor);
}
BENCHMARK(BM_TextHint)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
const bool s_hintRatio = BenchRatio::add({ "1,000 timed text hints through the HUD", "the same views made, faded and removed by hand",
    { "BM_TextHint" }, { "BM_TextHint", kBenchFloorCounter }, "" });

} // namespace
