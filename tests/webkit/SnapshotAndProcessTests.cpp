/*
 * Tests of the picture a web view gives and of the process behind it. The snapshot tests serve a
 * small page, load it in a view inside a window, write the window to a PNG and read single pixels
 * back with pixelOf. The process test finds the WebKit processes below this one through /proc,
 * kills them, and expects the delegate to hear of it and a reload to bring the page back. Loading
 * and drawing go on outside the test's own calls, so each step first waits for the load or the
 * picture it depends on.
 */
#include "PageServer.h"
#include "WebViewTestSupport.h"
#include "graphics/CairoPtr.h"
#include "graphics/UIImage.h"
#include "uikit/UIScreen.h"
#include "uikit/UIWindow.h"
#include "uikit/ViewRenderer.h"

#include <gtest/gtest.h>

#include <cairo.h>
#include <csignal>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

// The ARGB of one pixel of a PNG file.
std::uint32_t pixelOf(const std::string& path, int x, int y)
{
    CairoSurfacePtr surface(cairo_image_surface_create_from_png(path.c_str()));
    std::uint32_t pixel = 0;
    // A file that cannot be read, or a point past the right or bottom edge, gives 0. The
    // coordinates must not be negative.
    if (cairo_surface_status(surface.get()) == CAIRO_STATUS_SUCCESS && x < cairo_image_surface_get_width(surface.get())
        && y < cairo_image_surface_get_height(surface.get())) {
        // Cairo wants a flush before its pixel memory is read directly.
        cairo_surface_flush(surface.get());
        // The stride is in bytes and may exceed four times the width, so the row is found on the
        // byte pointer and x is then counted in 32-bit pixels.
        auto* row = cairo_image_surface_get_data(surface.get()) + y * cairo_image_surface_get_stride(surface.get());
        pixel = reinterpret_cast<std::uint32_t*>(row)[x];
    }
    return pixel;
}

TEST(WebViewSnapshot, AWindowSnapshotShowsThePage)
{
    PageServer server;
    server.serve("/red", "<body style='margin:0;background:#ff0000'><div style='height:50px;background:#0000ff'></div></body>");
    auto window = UIWindow::make(CGRectMake(0, 0, 200, 200));
    // The view starts at window y 100. Window y 120 is therefore page y 20, inside the 50 point
    // blue bar, and window y 180 is page y 80, on the body's own colour.
    auto view = WKWebView::make(CGRectMake(0, 100, 200, 100));
    window->addSubview(view);
    auto delegate = std::make_shared<RecordingNavigationDelegate>();
    view->setNavigationDelegate(delegate);
    view->loadRequest(NSURLRequest(server.url("/red")));
    ASSERT_TRUE(delegate->waitForLoad());
    // The end of the load does not yet mean there is a picture, and the window's PNG below needs
    // one.
    ASSERT_TRUE(waitFor([&] { return view->lastSnapshot() != nullptr; }));

    std::string path = std::string(std::getenv("QV_HOME") ? std::getenv("QV_HOME") : "/tmp") + "/webview-window.png";
    ASSERT_TRUE(ViewRenderer::writePNG(*window, path));
    CGFloat scale = UIScreen::mainScreen().scale();
    // Turns window points into pixels and masks the alpha away. At scale 2 the point (100, 120) is
    // read at pixel (200, 240).
    auto at = [&](CGFloat x, CGFloat y) { return pixelOf(path, static_cast<int>(x * scale), static_cast<int>(y * scale)) & 0xffffff; };
    EXPECT_EQ(at(100, 120), 0x0000ffu);
    EXPECT_EQ(at(100, 180), 0xff0000u);

    // On demand, the picture follows the page.
    evaluate(*view, "document.body.style.background = '#00ff00'; 1");
    std::shared_ptr<UIImage> image;
    view->takeSnapshot([&](const std::shared_ptr<UIImage>& taken, const std::shared_ptr<NSError>&) { image = taken; });
    ASSERT_TRUE(waitFor([&] { return image != nullptr; }));
    EXPECT_EQ(image->size(), CGSizeMake(200, 100));
    // This overwrites the earlier PNG; pixelOf opens the file anew on each call, so the next check
    // reads the new picture.
    ASSERT_TRUE(ViewRenderer::writePNG(*window, path));
    EXPECT_EQ(at(100, 180), 0x00ff00u);
}

// A line one point wide is as many pixels wide, sharp, in the window's picture at each scale,
// while the page still lays out in points.
TEST(WebViewSnapshot, ThePageIsDrawnAtTheScreensScale)
{
    PageServer server;
    server.serve("/line", "<body style='margin:0;background:#ffffff'><div style='position:absolute;left:50px;top:0;width:1px;height:100px;"
                          "background:#000000'></div></body>");
    // The scale belongs to the shared main screen, not to this test's window, so it is kept here
    // and put back after the loop.
    CGFloat saved = UIScreen::mainScreen().scale();
    for (CGFloat scale : { 2.0, 3.0 }) {
        UIScreen::mainScreen().setScale(scale);
        auto window = UIWindow::make(CGRectMake(0, 0, 200, 100));
        auto view = WKWebView::make(CGRectMake(0, 0, 200, 100));
        window->addSubview(view);
        auto delegate = std::make_shared<RecordingNavigationDelegate>();
        view->setNavigationDelegate(delegate);
        view->loadRequest(NSURLRequest(server.url("/line")));
        ASSERT_TRUE(delegate->waitForLoad());
        std::shared_ptr<UIImage> image;
        view->takeSnapshot([&](const std::shared_ptr<UIImage>& taken, const std::shared_ptr<NSError>&) { image = taken; });
        ASSERT_TRUE(waitFor([&] { return image != nullptr; }));
        EXPECT_EQ(image->size(), CGSizeMake(200, 100));
        EXPECT_EQ(image->CGImage()->width(), static_cast<std::size_t>(200 * scale));
        EXPECT_EQ(evaluate(*view, "window.innerWidth + 'x' + window.innerHeight").value, Value("200x100"));

        std::string path = std::string(std::getenv("QV_HOME") ? std::getenv("QV_HOME") : "/tmp") + "/webview-scale.png";
        ASSERT_TRUE(ViewRenderer::writePNG(*window, path));
        int first = static_cast<int>(50 * scale);
        // One pixel on either side is checked too. At scale 2 the line is pixels 100 and 101, and
        // 99 and 102 must be white; at scale 3 it is 150 to 152, between white 149 and 153.
        for (int x = first - 1; x <= first + static_cast<int>(scale); ++x) {
            bool inLine = x >= first && x < first + static_cast<int>(scale);
            EXPECT_EQ(pixelOf(path, x, 50) & 0xffffff, inLine ? 0x000000u : 0xffffffu) << "scale " << scale << " x " << x;
        }
    }
    UIScreen::mainScreen().setScale(saved);
}

// Every web content process this test process started.
std::vector<pid_t> webProcesses()
{
    // Both maps are filled before any ancestry is followed, because /proc may list a child before
    // its parent.
    std::map<pid_t, pid_t> parents;
    std::map<pid_t, std::string> names;
    DIR* proc = opendir("/proc");
    while (dirent* entry = proc ? readdir(proc) : nullptr) {
        // Names such as "self" are not numbers; atoi gives 0 for them and they are skipped.
        pid_t pid = std::atoi(entry->d_name);
        if (pid <= 0)
            continue;
        std::ifstream status("/proc/" + std::string(entry->d_name) + "/status");
        std::string line;
        // A process that ended since the directory was read has no status file to open, so the
        // loop reads nothing and the process enters neither map.
        while (std::getline(status, line)) {
            if (line.starts_with("Name:"))
                names[pid] = line.substr(line.find_first_not_of(" \t", 5));
            else if (line.starts_with("PPid:"))
                parents[pid] = std::atoi(line.c_str() + 5);
        }
    }
    if (proc)
        closedir(proc);
    std::vector<pid_t> found;
    for (const auto& [pid, name] : names) {
        bool ours = false;
        // Climbs through the parents, since the web process need not be a direct child. An unknown
        // parent reads as 0, which ends the climb just as process 1 does.
        for (pid_t up = parents[pid]; up > 1 && !ours; up = parents[up])
            ours = up == getpid();
        // Linux cuts the name in this field to 15 characters, so the last "s" of
        // "WebKitWebProcess" is missing.
        if (ours && name.starts_with("WebKitWebProces"))
            found.push_back(pid);
    }
    return found;
}

TEST(WebViewProcess, ACrashedWebProcessIsReportedAndTheViewLoadsAgain)
{
    PageServer server;
    server.serve("/page", "<title>alive</title>");
    auto view = WKWebView::make(CGRectMake(0, 0, 100, 100));
    auto delegate = std::make_shared<RecordingNavigationDelegate>();
    view->setNavigationDelegate(delegate);
    view->loadRequest(NSURLRequest(server.url("/page")));
    ASSERT_TRUE(delegate->waitForLoad());

    auto processes = webProcesses();
    ASSERT_FALSE(processes.empty());
    for (pid_t pid : processes)
        kill(pid, SIGKILL);
    ASSERT_TRUE(waitFor([&] { return delegate->terminated > 0; }));

    auto result = evaluate(*view, "1");
    // With the process gone, a value or an error is accepted, but not both at once. That some
    // answer comes at all is checked inside evaluate.
    EXPECT_FALSE(result.value && result.error);

    // Taken before the reload, because the first load is already counted and would satisfy a wait
    // with the default of 0.
    int ends = delegate->finished;
    view->reload();
    ASSERT_TRUE(delegate->waitForLoad(ends));
    EXPECT_EQ(evaluate(*view, "document.title").value, Value("alive"));
}

} // namespace
