/*
 * Runs capture sessions against virtual cameras under a clock that the tests move by hand, from
 * listing devices to reading QR text out of frames. Advancing m_clock makes frames fall due; codes
 * found in them reach a Collector on the main queue, which needs the main run loop to run. A test
 * that expects a find therefore advances and then runs the loop until it arrives, while one that
 * expects silence waits with runUntilWorkersIdle. The device list outlives a single test, so the
 * fixture removes its cameras again.
 */
#include "avfoundation/AVCaptureDevice.h"
#include "avfoundation/AVCaptureDeviceInput.h"
#include "avfoundation/AVCaptureMetadataOutput.h"
#include "avfoundation/AVCaptureSession.h"
#include "avfoundation/AVCaptureVideoPreviewLayer.h"
#include "avfoundation/AVMediaFormat.h"
#include "avfoundation/AVMetadataObject.h"
#include "avfoundation/VirtualCamera.h"
#include "graphics/CGColorSpace.h"
#include "graphics/QRCodeGenerator.h"
#include "graphics/UIImage.h"
#include "support/VirtualClock.h"
#include "support/WorkersIdle.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// A limit, not a delay: runUntil returns as soon as its condition holds, so a passing test does
// not wait this long.
constexpr double kWait = 10;

// Keeps each delivery as its own batch, so tests can count deliveries as well as look into them,
// and checks that delivery happens on the main thread.
class Collector : public AVCaptureMetadataOutputObjectsDelegate {
public:
    void captureOutput(AVCaptureMetadataOutput&, const std::vector<std::shared_ptr<AVMetadataObject>>& objects, AVCaptureConnection*) override
    {
        EXPECT_TRUE(RunLoop::isMainThread());
        // Copies the vector of shared pointers, which keeps the objects alive for checks made
        // after the callback has returned.
        batches.push_back(objects);
    }
    std::vector<std::vector<std::shared_ptr<AVMetadataObject>>> batches;
};

// Plain white, so there is no code to find. One grey byte per pixel makes a row 64 bytes and the
// image 64 * 48 = 3072 bytes.
CGImageRef blankFrame()
{
    std::vector<std::uint8_t> white(64 * 48, 0xFF);
    return CGImage::createWithData(white.data(), 64, 48, 64, *CGBitmapLayout::make(CGColorSpaceCreateDeviceGray(), 8, kCGImageAlphaNone));
}

class CaptureSessionTests : public ::testing::Test {
protected:
    // Keeps the machine's real cameras out of the device list, which would otherwise change the
    // counts and the default device.
    void SetUp() override { AVCaptureDevice::setSystemDevicesEnabled(false); }
    void TearDown() override
    {
        for (const auto& camera : m_cameras)
            AVCaptureDevice::removeDevice(camera.get());
        AVCaptureDevice::setSystemDevicesEnabled(true);
    }

    std::shared_ptr<VirtualCamera> addCamera(const std::string& name, AVCaptureDevicePosition position, std::vector<CGImageRef> frames)
    {
        auto camera = VirtualCamera::make(name, position, std::move(frames));
        AVCaptureDevice::addDevice(camera);
        // Remembered for TearDown. A test that adds a device without this helper has to record it
        // here itself.
        m_cameras.push_back(camera);
        return camera;
    }

    VirtualClock m_clock;
    std::vector<std::shared_ptr<VirtualCamera>> m_cameras;
};

}

TEST_F(CaptureSessionTests, WithoutCamerasThereIsNoVideoDevice)
{
    EXPECT_TRUE(AVCaptureDevice::devicesWithMediaType(AVMediaTypeVideo).empty());
    EXPECT_EQ(AVCaptureDevice::defaultDeviceWithMediaType(AVMediaTypeVideo), nullptr);
    std::shared_ptr<NSError> error;
    // A null device is answered with a null input and a filled error, so callers can pass on the
    // result of a failed device lookup.
    EXPECT_EQ(AVCaptureDeviceInput::deviceInputWithDevice(nullptr, &error), nullptr);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->domain(), AVFoundationErrorDomain);
}

TEST_F(CaptureSessionTests, AddedCamerasAreListedInOrder)
{
    auto back = addCamera("Back", AVCaptureDevicePosition::Back, { blankFrame() });
    auto front = addCamera("Front", AVCaptureDevicePosition::Front, { blankFrame() });
    // Compares shared pointers, so the list has to hold the very objects that were added, in the
    // order of adding. The default device is the first of them.
    EXPECT_EQ(AVCaptureDevice::devicesWithMediaType(AVMediaTypeVideo), (std::vector<std::shared_ptr<AVCaptureDevice>> { back, front }));
    EXPECT_EQ(AVCaptureDevice::defaultDeviceWithMediaType(AVMediaTypeVideo), back);
    EXPECT_TRUE(AVCaptureDevice::devicesWithMediaType(AVMediaTypeAudio).empty());
    EXPECT_NE(back->uniqueID(), front->uniqueID());
}

TEST_F(CaptureSessionTests, QRCodeInFrameReachesTheDelegateOnTheMainQueue)
{
    auto code = QRCodeGenerator::make("frame to text", QRCorrectionLevel::M, 4, 4);
    auto camera = addCamera("Back", AVCaptureDevicePosition::Back, { code });
    auto session = AVCaptureSession::make();
    auto output = AVCaptureMetadataOutput::make();
    session->addOutput(output);
    // The output is added before the input on purpose: the available types depend on what the
    // session can supply, so they are empty here and filled once the camera's input joins.
    EXPECT_TRUE(output->availableMetadataObjectTypes().empty());
    session->addInput(AVCaptureDeviceInput::deviceInputWithDevice(camera));
    EXPECT_FALSE(output->availableMetadataObjectTypes().empty());
    auto collector = std::make_shared<Collector>();
    output->setMetadataObjectsDelegate(collector, DispatchQueue::main());
    // Set after the input is in place, when types are available. The unknown name is dropped and
    // the valid one is kept.
    output->setMetadataObjectTypes({ AVMetadataObjectTypeQRCode, "no.such.type" });
    EXPECT_EQ(output->metadataObjectTypes(), std::vector<std::string> { AVMetadataObjectTypeQRCode });
    auto preview = AVCaptureVideoPreviewLayer::layerWithSession(session);
    ASSERT_NE(preview->connection(), nullptr);

    session->startRunning();
    EXPECT_TRUE(session->isRunning());
    // Slightly more than a tenth, so that one frame falls due; the counts in the configuration
    // test show one frame for each such step.
    m_clock.advance(0.1005);
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return !collector->batches.empty(); }, kWait));
    // A reference into batches, which a further push_back could invalidate. It is last used before
    // the main loop runs again, and deliveries happen on that loop.
    const auto& objects = collector->batches.front();
    ASSERT_EQ(objects.size(), 1u);
    auto* found = dynamic_cast<AVMetadataMachineReadableCodeObject*>(objects[0].get());
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->type(), AVMetadataObjectTypeQRCode);
    EXPECT_EQ(found->stringValue(), "frame to text");
    EXPECT_EQ(found->corners().size(), 4u);
    // Bounds are fractions of the frame and not pixels: the code fills a good part of the width
    // and its right edge stays within 1.
    EXPECT_GT(found->bounds().size.width, 0.3);
    EXPECT_LE(found->bounds().maxX(), 1.0);
    // The preview shows the frame.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return preview->contents() == code; }, kWait));

    // Stopped: frames and late finds no longer arrive.
    session->stopRunning();
    // Both counts are taken after the stop. Ten times the usual step then passes and the workers
    // finish, so a frame or late find would have had its chance to show up.
    const std::size_t delivered = camera->framesDelivered();
    const std::size_t batches = collector->batches.size();
    m_clock.advance(1);
    ASSERT_TRUE(runUntilWorkersIdle());
    EXPECT_EQ(camera->framesDelivered(), delivered);
    EXPECT_EQ(collector->batches.size(), batches);
}

TEST_F(CaptureSessionTests, FramesWithoutCodesGiveNoBatches)
{
    auto camera = addCamera("Back", AVCaptureDevicePosition::Back, { blankFrame() });
    auto session = AVCaptureSession::make();
    auto output = AVCaptureMetadataOutput::make();
    session->addInput(AVCaptureDeviceInput::deviceInputWithDevice(camera));
    session->addOutput(output);
    auto collector = std::make_shared<Collector>();
    output->setMetadataObjectsDelegate(collector, DispatchQueue::main());
    output->setMetadataObjectTypes({ AVMetadataObjectTypeQRCode });
    session->startRunning();
    for (int i = 0; i < 5; ++i) {
        m_clock.advance(0.1005);
        // An absence cannot be awaited with a condition, so the search in each frame is allowed to
        // finish before the next one is due.
        ASSERT_TRUE(runUntilWorkersIdle());
    }
    // Shows that frames did arrive, so the empty batches below mean that nothing was found in
    // them.
    EXPECT_GE(camera->framesDelivered(), 5u);
    EXPECT_TRUE(collector->batches.empty());
}

TEST_F(CaptureSessionTests, ConfigurationChangesSwitchTheStreamingCameraAtCommit)
{
    auto back = addCamera("Back", AVCaptureDevicePosition::Back, { blankFrame() });
    auto front = addCamera("Front", AVCaptureDevicePosition::Front, { blankFrame() });
    auto session = AVCaptureSession::make();
    auto backInput = AVCaptureDeviceInput::deviceInputWithDevice(back);
    auto frontInput = AVCaptureDeviceInput::deviceInputWithDevice(front);
    session->addInput(backInput);
    // The same input cannot be in a session twice.
    EXPECT_FALSE(session->canAddInput(backInput));
    session->startRunning();
    m_clock.advance(0.1005);
    EXPECT_EQ(back->framesDelivered(), 1u);

    // Changes are held back until the commit: back still delivers its second frame although its
    // input was already removed. After the commit back stays at 2 and front delivers its first.
    session->beginConfiguration();
    session->removeInput(backInput);
    session->addInput(frontInput);
    m_clock.advance(0.1005);
    EXPECT_EQ(back->framesDelivered(), 2u);
    session->commitConfiguration();
    m_clock.advance(0.1005);
    EXPECT_EQ(back->framesDelivered(), 2u);
    EXPECT_EQ(front->framesDelivered(), 1u);
    EXPECT_EQ(session->inputs(), std::vector<std::shared_ptr<AVCaptureDeviceInput>> { frontInput });
}

TEST_F(CaptureSessionTests, VirtualCameraPlaysImageFilesInTurn)
{
    // The process id keeps test programs running at the same time out of each other's folders.
    const auto folder = std::filesystem::temp_directory_path() / ("qv-camera-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::vector<std::string> paths;
    for (const char* text : { "first card", "second card" }) {
        auto png = UIImagePNGRepresentation(UIImage::imageWithCGImage(QRCodeGenerator::make(text, QRCorrectionLevel::M, 4, 4)));
        ASSERT_TRUE(png);
        paths.push_back((folder / (std::string(text) + ".png")).string());
        ASSERT_TRUE(png->writeToFile(paths.back()));
    }
    // One unreadable path gives no camera at all instead of a camera with fewer frames.
    EXPECT_EQ(VirtualCamera::withImageFiles("Files", AVCaptureDevicePosition::Back, { paths[0], (folder / "missing.png").string() }), nullptr);
    auto camera = VirtualCamera::withImageFiles("Files", AVCaptureDevicePosition::Back, paths);
    ASSERT_NE(camera, nullptr);
    AVCaptureDevice::addDevice(camera);
    // This camera did not come through addCamera, so it is recorded here for TearDown to remove.
    m_cameras.push_back(camera);

    auto session = AVCaptureSession::make();
    auto output = AVCaptureMetadataOutput::make();
    session->addInput(AVCaptureDeviceInput::deviceInputWithDevice(camera));
    session->addOutput(output);
    auto collector = std::make_shared<Collector>();
    output->setMetadataObjectsDelegate(collector, DispatchQueue::main());
    output->setMetadataObjectTypes({ AVMetadataObjectTypeQRCode });
    session->startRunning();
    std::vector<std::string> read;
    // Three frames from two files show that the camera starts again with the first file.
    for (int frame = 0; frame < 3; ++frame) {
        // Taken before the clock moves, so the wait ends on a batch from this frame. Waiting each
        // time also keeps the texts in frame order.
        const std::size_t before = collector->batches.size();
        m_clock.advance(0.1005);
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return collector->batches.size() > before; }, kWait));
        auto* code = dynamic_cast<AVMetadataMachineReadableCodeObject*>(collector->batches.back().front().get());
        ASSERT_NE(code, nullptr);
        read.push_back(code->stringValue().value_or(""));
    }
    EXPECT_EQ(read, (std::vector<std::string> { "first card", "second card", "first card" }));
    session->stopRunning();
    std::filesystem::remove_all(folder);
}
