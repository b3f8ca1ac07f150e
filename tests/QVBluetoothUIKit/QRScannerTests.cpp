/*
 * Runs the QR scanner screen and its reader against virtual cameras that deliver prepared
 * pictures, from the frame through the decoder to the completion block and the delegate. The
 * fixture turns the machine's own cameras off, registers the ones a test asks for, and takes them
 * away again at the end. Cameras have to be added before the screen or reader is made, since these
 * look for devices when they are set up. Frames come from advancing a virtual clock, while
 * decoding happens on workers, so a test advances first and then waits for the result or for idle
 * workers.
 */
#include "QVBluetoothUIKit/QVWQRScannerSDK/QVWQRScannerViewController.h"
#include "QVBluetoothUIUIConfig.h"

#include "RenderArtifacts.h"
#include "QVBluetoothUIKitFoundation/UIImage/UIImage+QVWQRCode.h"
#include "avfoundation/AVMediaFormat.h"
#include "avfoundation/AVMetadataObject.h"
#include "avfoundation/VirtualCamera.h"
#include "foundation/NSNotificationCenter.h"
#include "graphics/UIColor.h"
#include "graphics/UIGraphics.h"
#include "graphics/UIImage.h"
#include "support/VirtualClock.h"
#include "uikit/GeometryPrinters.h"
#include "uikit/TouchInjector.h"
#include "uikit/UIDevice.h"
#include "uikit/UILabel.h"
#include "uikit/UIWindow.h"
#include "uikit/ViewRenderer.h"
#include "support/WorkersIdle.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// An upper limit for the waits on the main run loop. A wait ends as soon as its condition holds,
// so a large value costs time only when a test fails.
constexpr double kWait = 10;
// The clock step used to get the next frame out of a camera.
constexpr double kFrame = 0.1005;
const std::string kMessage = "https://example.com/bind?code=QV-2048";

// Writes scans and cancels into one list of strings, so a single comparison checks the kind, the
// order and the number of calls. A scan without a result is told apart by its own marker.
class ScannerDelegate : public QVWQRScannerDelegate {
public:
    void readerDidScanResult(QVWQRScannerViewController&, const std::optional<std::string>& result) override
    {
        events.push_back("scan " + result.value_or("<none>"));
    }
    void readerDidCancel(QVWQRScannerViewController&) override { events.push_back("cancel"); }
    std::vector<std::string> events;
};

// A camera picture: the code on a desk-grey background, as a phone held over it would see.
CGImageRef cameraFrame(const std::string& text)
{
    const CGSize size { 360, 480 };
    UIGraphicsBeginImageContextWithOptions(size, true, 1);
    UIColor::colorWithRed(0.42, 0.4, 0.37, 1)->setFill();
    UIRectFill(CGRectMake(0, 0, size.width, size.height));
    UIColor::whiteColor()->setFill();
    // The white square is 220 wide around a code of 200, which leaves a border of 10 on each side.
    // A QR code needs a light zone around it to be found on the darker background.
    UIRectFill(CGRectMake(70, 130, 220, 220));
    qv_imageWithQr(text, 200)->drawInRect(CGRectMake(80, 140, 200, 200));
    // The image must be taken before the context is ended, because it is read from the current
    // context.
    auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return image->CGImage();
}

// The list of capture devices is static and so shared by all tests in the process, which is why
// set-up and tear-down must undo each other exactly.
class QRScannerTests : public ::testing::Test {
protected:
    // Without this, a camera in the machine running the tests could make the scanner available
    // where a test expects none.
    void SetUp() override { AVCaptureDevice::setSystemDevicesEnabled(false); }
    void TearDown() override
    {
        for (const auto& camera : m_cameras)
            AVCaptureDevice::removeDevice(camera.get());
        AVCaptureDevice::setSystemDevicesEnabled(true);
    }

    std::shared_ptr<VirtualCamera> addCamera(AVCaptureDevicePosition position, std::vector<CGImageRef> frames)
    {
        auto camera = VirtualCamera::make(position == AVCaptureDevicePosition::Front ? "Front" : "Back", position, std::move(frames));
        AVCaptureDevice::addDevice(camera);
        // Kept so that tear-down can unregister the camera, even when the test ignores the
        // returned pointer.
        m_cameras.push_back(camera);
        return camera;
    }

    // Puts the screen in a key window and lays it out, so that its view is loaded and its frames
    // can be read on return.
    void present(const std::shared_ptr<QVWQRScannerViewController>& screen)
    {
        m_window = UIWindow::make();
        m_window->setRootViewController(screen);
        m_window->makeKeyAndVisible();
        m_clock.advance(0);
        m_window->layoutIfNeeded();
    }

    // Lets the camera take frames and the decoder answer each.
    void runFrames(int frames)
    {
        for (int i = 0; i < frames; ++i) {
            m_clock.advance(kFrame);
            // Waiting after each step keeps frames from piling up at the decoder. A failed
            // assertion here leaves only this helper; the test that called it carries on.
            ASSERT_TRUE(runUntilWorkersIdle());
        }
    }

    // First member, so it is destroyed last, after the cameras and the window that were used with
    // it.
    VirtualClock m_clock;
    std::vector<std::shared_ptr<VirtualCamera>> m_cameras;
    std::shared_ptr<UIWindow> m_window;
};

}

// With no camera the reader still exists, but its session, output, preview and device are null.
// Loading the screen, switching the input and cancelling must all work in that state.
TEST_F(QRScannerTests, WithoutACameraNothingIsMadeAndTheScreenStaysQuiet)
{
    EXPECT_FALSE(QVWQRScanner::isAvailable());
    EXPECT_FALSE(QVWQRScanner::supportsMetadataObjectTypes(std::nullopt));
    auto screen = QVWQRScannerViewController::make();
    auto reader = screen->codeReader();
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->session(), nullptr);
    EXPECT_EQ(reader->metadataOutput(), nullptr);
    EXPECT_EQ(reader->previewLayer(), nullptr);
    EXPECT_EQ(reader->defaultDevice(), nullptr);
    EXPECT_EQ(screen->switchCameraButton(), nullptr);

    std::vector<std::optional<std::string>> results;
    screen->setCompletionWithBlock([&](const std::optional<std::string>& result) { results.push_back(result); });
    auto delegate = std::make_shared<ScannerDelegate>();
    screen->setDelegate(delegate);
    present(screen);
    EXPECT_FALSE(reader->running());
    // There is no input to turn to, so the call is expected to change nothing and return.
    reader->switchDeviceInput();
    EXPECT_TRUE(screen->view()->backgroundColor()->isEqual(*UIColor::blackColor()));

    // A cancel reaches both listeners: the block gets a call with no value, and the delegate gets
    // its cancel call and no scan.
    ASSERT_TRUE(TouchInjector::tapView(*screen->cancelButton()));
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], std::nullopt);
    EXPECT_EQ(delegate->events, std::vector<std::string> { "cancel" });
}

// Checks a screen made with no arguments: it looks for QR codes only, and starts the camera when
// it is presented, not when it is made.
TEST_F(QRScannerTests, DefaultScreenScansQRCodesUnderTheHostsCancelButton)
{
    addCamera(AVCaptureDevicePosition::Back, { cameraFrame(kMessage) });
    EXPECT_TRUE(QVWQRScanner::isAvailable());
    EXPECT_TRUE(QVWQRScanner::supportsMetadataObjectTypes(std::nullopt));
    // An empty list and no list both ask just whether a camera can be used. A list with types is
    // accepted only if the output can deliver them, and faces are not among those.
    EXPECT_TRUE(QVWQRScanner::supportsMetadataObjectTypes(std::vector<std::string> {}));
    EXPECT_TRUE(QVWQRScanner::supportsMetadataObjectTypes(std::vector<std::string> { AVMetadataObjectTypeQRCode, AVMetadataObjectTypeEAN13Code }));
    EXPECT_FALSE(QVWQRScanner::supportsMetadataObjectTypes(std::vector<std::string> { AVMetadataObjectTypeFace }));

    auto screen = QVWQRScannerViewController::make();
    EXPECT_EQ(screen->codeReader()->metadataObjectTypes(), std::vector<std::string> { AVMetadataObjectTypeQRCode });
    EXPECT_EQ(screen->codeReader()->metadataOutput()->metadataObjectTypes(), std::vector<std::string> { AVMetadataObjectTypeQRCode });
    EXPECT_EQ(screen->cancelButton()->titleForState(UIControlStateNormal), "Cancel");
    EXPECT_TRUE(screen->startScanningAtLoad());
    EXPECT_EQ(screen->codeReader()->previewLayer()->videoGravity(), AVLayerVideoGravityResizeAspectFill);
    EXPECT_FALSE(screen->codeReader()->running());

    present(screen);
    EXPECT_TRUE(screen->codeReader()->running());
    const CGRect bounds = screen->view()->bounds();
    EXPECT_EQ(screen->cancelButton()->frame().size.height, 40);
    EXPECT_EQ(screen->cancelButton()->frame().maxY(), bounds.size.height);
    // The button takes the lowest 40 points and the camera view the rest, so a screen 600 high
    // would leave 560. The preview layer still has the full bounds and reaches behind the button.
    EXPECT_EQ(screen->cameraView()->frame(), CGRectMake(0, 0, bounds.size.width, bounds.size.height - 40));
    EXPECT_EQ(screen->codeReader()->previewLayer()->frame(), bounds);
    // The preview is the camera view's lowest layer.
    EXPECT_EQ(screen->cameraView()->layer()->sublayers().front(), screen->codeReader()->previewLayer());

    // Leaving the screen stops the camera.
    screen->viewWillDisappear(false);
    EXPECT_FALSE(screen->codeReader()->running());
}

// The host has no text of its own for "Cancel": the button speaks the screens' language.
TEST_F(QRScannerTests, TheCancelButtonIsInTheScreensLanguage)
{
    struct Case {
        const char* language;
        const char* title;
    };
    const Case cases[] = { { "zh-Hans", "取消" }, { "zh-Hant", "取消" }, { "en", "Cancel" }, { "ko", "취소" }, { "ru", "Отмена" }, { "uk", "Скасувати" } };
    // The configuration is shared, so the language is saved here and put back after the loop. The
    // checks inside are EXPECTs, which carry on after a failure and so let the restore run.
    const auto before = QVBluetoothUIUIConfig::defaultConfig().languageCode();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        QVBluetoothUIUIConfig::defaultConfig().setLanguageCode(std::string(c.language));
        // A new screen for each language, made after the language is set, because the title is
        // checked on a button that has just been created.
        auto screen = QVWQRScannerViewController::make();
        EXPECT_EQ(screen->cancelButton()->titleForState(UIControlStateNormal), c.title);
    }
    QVBluetoothUIUIConfig::defaultConfig().setLanguageCode(before);
    auto given = QVWQRScannerViewController::initWithCancelButtonTitle(std::string("Close"));
    EXPECT_EQ(given->cancelButton()->titleForState(UIControlStateNormal), "Close") << "a title the host gives stands";
}

// This screen is told not to start at load and to hide its button. A camera is present, so a
// stopped reader shows that the setting was obeyed and not that there was nothing to run.
TEST_F(QRScannerTests, HiddenCancelButtonLeavesTheCameraTheWholeScreen)
{
    addCamera(AVCaptureDevicePosition::Back, { cameraFrame(kMessage) });
    auto reader = QVWQRScanner::readerWithMetadataObjectTypes({ AVMetadataObjectTypeQRCode });
    auto screen = QVWQRScannerViewController::initWithCancelButtonTitle(std::string("Close"), false, reader, false);
    present(screen);
    EXPECT_FALSE(reader->running());
    // The button is still there and keeps its title; only its height goes to 0, which gives the
    // camera view the whole bounds.
    EXPECT_EQ(screen->cancelButton()->frame().size.height, 0);
    EXPECT_EQ(screen->cameraView()->frame(), screen->view()->bounds());
    EXPECT_EQ(screen->cancelButton()->titleForState(UIControlStateNormal), "Close");
}

// Takes a code from the drawing helper through camera and decoder and expects the same text back.
// It also fixes the order for one result: the block runs first, then the delegate.
TEST_F(QRScannerTests, AQRCodeMadeHereComesBackAsItsTextThroughTheCamera)
{
    auto camera = addCamera(AVCaptureDevicePosition::Back, { cameraFrame(kMessage) });
    auto screen = QVWQRScannerViewController::make();
    auto delegate = std::make_shared<ScannerDelegate>();
    screen->setDelegate(delegate);
    std::vector<std::string> order;
    std::vector<std::optional<std::string>> results;
    // The screen keeps the block, so a strong pointer inside it would make the screen hold itself
    // alive.
    std::weak_ptr<QVWQRScannerViewController> weakScreen = screen;
    // The host wants one result, so it stops scanning when it has it.
    screen->setCompletionWithBlock([&, weakScreen](const std::optional<std::string>& result) {
        order.push_back("block");
        results.push_back(result);
        // Still empty at this point, since the delegate is told after the block. Stopping from
        // inside the block does not cancel that call: the delegate gets its one scan all the same.
        EXPECT_TRUE(delegate->events.empty());
        if (auto self = weakScreen.lock())
            self->stopScanning();
    });
    present(screen);
    m_clock.advance(kFrame);
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return !results.empty(); }, kWait));
    // Gives a second result five more chances to appear before the lists are compared.
    runFrames(5);
    EXPECT_EQ(results, std::vector<std::optional<std::string>> { kMessage });
    EXPECT_EQ(delegate->events, std::vector<std::string> { "scan " + kMessage });
    EXPECT_FALSE(screen->codeReader()->running());
    const std::size_t frames = camera->framesDelivered();
    // An unchanged count shows that the camera itself has stopped, not merely that results are
    // being dropped.
    runFrames(3);
    EXPECT_EQ(camera->framesDelivered(), frames);
}

// The same code in view is reported again for each frame, with no filter for repeats. A host that
// wants one result has to stop the scan itself.
TEST_F(QRScannerTests, ResultsRepeatPerFrameUntilScanningStops)
{
    addCamera(AVCaptureDevicePosition::Back, { cameraFrame(kMessage) });
    auto screen = QVWQRScannerViewController::make();
    int results = 0;
    screen->setCompletionWithBlock([&](const std::optional<std::string>&) { ++results; });
    present(screen);
    m_clock.advance(kFrame);
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return results >= 1; }, kWait));
    m_clock.advance(kFrame);
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return results >= 2; }, kWait));
    screen->stopScanning();
    const int seen = results;
    runFrames(3);
    EXPECT_EQ(results, seen);
}

// Calls the reader's output callback directly, so no camera is needed. The face has no text, the
// EAN code was not asked for, and the second QR code comes after a match, which leaves one result.
TEST_F(QRScannerTests, ReaderTakesTheFirstCodeOfAnAskedType)
{
    auto reader = QVWQRScanner::readerWithMetadataObjectTypes({ AVMetadataObjectTypeQRCode });
    std::vector<std::optional<std::string>> results;
    reader->setCompletionWithBlock([&](const std::optional<std::string>& result) { results.push_back(result); });
    auto code = [](const std::string& type, const std::string& text) {
        return std::make_shared<AVMetadataMachineReadableCodeObject>(type, CGRectZero, text, std::vector<CGPoint> {});
    };
    auto output = AVCaptureMetadataOutput::make();
    reader->captureOutput(*output,
        { std::make_shared<AVMetadataObject>(AVMetadataObjectTypeFace, CGRectZero), code(AVMetadataObjectTypeEAN13Code, "4006381333931"),
            code(AVMetadataObjectTypeQRCode, "first"), code(AVMetadataObjectTypeQRCode, "second") },
        nullptr);
    // Nothing here is of the asked type, so the block must not run at all, not even with an empty
    // result.
    reader->captureOutput(*output, { code(AVMetadataObjectTypeEAN13Code, "4006381333931") }, nullptr);
    EXPECT_EQ(results, std::vector<std::optional<std::string>> { "first" });
}

TEST_F(QRScannerTests, InterfaceOrientationsMapToCaptureOrientations)
{
    struct Case {
        // A plain integer, so that values outside the enumeration can be tried too. Both 0 and 9
        // fall through to upside-down portrait.
        int interface;
        AVCaptureVideoOrientation capture;
    };
    const std::vector<Case> cases { { 1, AVCaptureVideoOrientation::Portrait }, { 2, AVCaptureVideoOrientation::PortraitUpsideDown },
        { 3, AVCaptureVideoOrientation::LandscapeRight }, { 4, AVCaptureVideoOrientation::LandscapeLeft },
        { 0, AVCaptureVideoOrientation::PortraitUpsideDown }, { 9, AVCaptureVideoOrientation::PortraitUpsideDown } };
    for (const auto& c : cases)
        EXPECT_EQ(QVWQRScanner::videoOrientationFromInterfaceOrientation(static_cast<UIInterfaceOrientation>(c.interface)), c.capture)
            << c.interface;
}

// The two cameras show different texts, so the decoded result tells which one is feeding the
// session.
TEST_F(QRScannerTests, SwitchButtonTurnsBetweenTheDefaultAndTheFrontCamera)
{
    auto back = addCamera(AVCaptureDevicePosition::Back, { cameraFrame(kMessage) });
    auto front = addCamera(AVCaptureDevicePosition::Front, { cameraFrame("front") });
    auto screen = QVWQRScannerViewController::make();
    auto reader = screen->codeReader();
    ASSERT_TRUE(reader->hasFrontDevice());
    EXPECT_EQ(reader->frontDevice(), front);
    ASSERT_NE(screen->switchCameraButton(), nullptr);
    present(screen);
    // The button sits in the top right corner, 70 wide and 50 high, so it starts 70 points left of
    // the right edge.
    EXPECT_EQ(screen->switchCameraButton()->frame(), CGRectMake(screen->view()->bounds().size.width - 70, 0, 70, 50));

    ASSERT_TRUE(TouchInjector::tapView(*screen->switchCameraButton()));
    EXPECT_EQ(reader->session()->inputs().front()->device(), front);
    std::vector<std::optional<std::string>> results;
    // Set only after the switch, so the list collects what arrives while the front camera is the
    // input.
    screen->setCompletionWithBlock([&](const std::optional<std::string>& result) { results.push_back(result); });
    m_clock.advance(kFrame);
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return !results.empty(); }, kWait));
    EXPECT_EQ(results.front(), "front");

    ASSERT_TRUE(TouchInjector::tapView(*screen->switchCameraButton()));
    EXPECT_EQ(reader->session()->inputs().front()->device(), back);
    // The old input has to be taken out when the new one goes in; two switches must not leave the
    // session with several.
    EXPECT_EQ(reader->session()->inputs().size(), 1u);

    // The orientation follows the status bar when the device turns.
    NSNotificationCenter::defaultCenter().postNotificationName(UIDeviceOrientationDidChangeNotification);
    EXPECT_EQ(reader->previewLayer()->connection()->videoOrientation(), AVCaptureVideoOrientation::Portrait);
}

// Makes a picture of the whole screen for people to look at. The test itself checks that a frame
// arrived and that the file could be written, not what the picture shows.
TEST_F(QRScannerTests, RendersTheScreenWithTheCamerasFrame)
{
    addCamera(AVCaptureDevicePosition::Back, { cameraFrame(kMessage) });
    // A front camera is added so that the switch button is part of the picture.
    addCamera(AVCaptureDevicePosition::Front, { cameraFrame(kMessage) });
    auto screen = QVWQRScannerViewController::make();
    present(screen);
    m_clock.advance(kFrame);
    // The preview layer has no contents until the first frame has come through, and drawing
    // earlier would leave the camera area empty.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return screen->codeReader()->previewLayer()->contents() != nullptr; }, kWait));
    m_window->layoutIfNeeded();
    EXPECT_TRUE(ViewRenderer::writePNG(*m_window, renderArtifact("qr-scanner-screen.png")));
}
