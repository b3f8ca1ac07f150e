/*
 * Builds the scanner screen and connects it to its reader. The init and reader factories add
 * defaults and end in one overload, which creates the screen, its views, its constraints and then
 * its callbacks, in that order. Results travel from the reader's block to the host's block and on
 * to the delegate. The appearance callbacks start and stop the camera, while layout and
 * orientation changes keep the preview fitted to the screen. The reader may be null, so the code
 * tests it before each use.
 */
#include "QVBluetoothUIKit/QVWQRScannerSDK/QVWQRScannerViewController.h"

#include "NSBundle+QVBluetoothUI.h"
#include "avfoundation/AVMetadataObject.h"
#include "foundation/NSBundle.h"
#include "foundation/NSNotificationCenter.h"
#include "graphics/UIColor.h"
#include "layout/NSLayoutConstraint.h"
#include "uikit/UIApplication.h"
#include "uikit/UIButton.h"
#include "uikit/UIDevice.h"

std::string QVWQRScannerViewController::defaultCancelTitle()
{
    // The host application's own word for it; a host without one gets the framework's, in the
    // language the screens are shown in, rather than the bare key.
    const std::string hosts = NSBundle::mainBundle()->localizedStringForKey("Cancel", "");
    // A key without a translation comes back as the key itself, which is how a missing entry is
    // noticed. A host whose own text is exactly "Cancel" also goes on to the framework's wording.
    if (hosts != "Cancel")
        return hosts;
    return qv_localizedStringForKey("cancel").value_or(hosts);
}

std::shared_ptr<QVWQRScannerViewController> QVWQRScannerViewController::make()
{
    return initWithCancelButtonTitle(std::nullopt);
}

// The shorter overloads each supply a missing argument and pass on; here it is QR as the only code
// type.
std::shared_ptr<QVWQRScannerViewController> QVWQRScannerViewController::initWithCancelButtonTitle(const std::optional<std::string>& title)
{
    return initWithCancelButtonTitle(title, std::vector<std::string> { AVMetadataObjectTypeQRCode });
}

std::shared_ptr<QVWQRScannerViewController> QVWQRScannerViewController::initWithMetadataObjectTypes(const std::vector<std::string>& types)
{
    return initWithCancelButtonTitle(std::nullopt, types);
}

std::shared_ptr<QVWQRScannerViewController> QVWQRScannerViewController::initWithCancelButtonTitle(const std::optional<std::string>& title,
    const std::vector<std::string>& types)
{
    // The types become a reader here, so this route gives the screen a camera session of its own.
    // The overloads below take the caller's reader instead.
    return initWithCancelButtonTitle(title, QVWQRScanner::readerWithMetadataObjectTypes(types));
}

std::shared_ptr<QVWQRScannerViewController> QVWQRScannerViewController::initWithCancelButtonTitle(const std::optional<std::string>& title,
    const std::shared_ptr<QVWQRScanner>& codeReader)
{
    return initWithCancelButtonTitle(title, codeReader, true);
}

std::shared_ptr<QVWQRScannerViewController> QVWQRScannerViewController::initWithCancelButtonTitle(const std::optional<std::string>& title,
    const std::shared_ptr<QVWQRScanner>& codeReader, bool startScanningAtLoad)
{
    return initWithCancelButtonTitle(title, true, codeReader, startScanningAtLoad);
}

// The overload the others end in. It is a static factory because set-up calls shared_from_this,
// which works only after make_shared has returned.
std::shared_ptr<QVWQRScannerViewController> QVWQRScannerViewController::initWithCancelButtonTitle(const std::optional<std::string>& title,
    bool showCancleButton, const std::shared_ptr<QVWQRScanner>& codeReader, bool startScanningAtLoad)
{
    auto screen = std::make_shared<QVWQRScannerViewController>(codeReader, startScanningAtLoad);
    // The black shows until the preview delivers a picture.
    screen->view()->setBackgroundColor(UIColor::blackColor());
    // Only a missing title is replaced; an empty one is kept as given.
    const std::string cancelTitle = title.value_or(defaultCancelTitle());
    // The views must exist before the next call, which names them in constraints.
    screen->setupUIComponentsWithCancelButtonTitle(cancelTitle);
    screen->setupAutoLayoutConstraintsShowCancleButton(showCancleButton);
    // Index 0 puts the preview beneath any other sublayer of the camera view.
    if (codeReader && codeReader->previewLayer())
        screen->m_cameraView->layer()->insertSublayer(codeReader->previewLayer(), 0);
    NSNotificationCenter::defaultCenter().addObserver(screen, &QVWQRScannerViewController::orientationChanged, UIDeviceOrientationDidChangeNotification);
    if (codeReader) {
        // The screen owns the reader and the reader owns this block. A strong capture would close
        // that ring, and the destructor that stops the camera would not run.
        std::weak_ptr<QVWQRScannerViewController> weakScreen = screen;
        // This replaces any block the caller had set on the reader before.
        codeReader->setCompletionWithBlock([weakScreen](const std::optional<std::string>& result) {
            // The local shared_ptr keeps the screen alive through both calls, even if the host's
            // block drops its last reference.
            auto self = weakScreen.lock();
            if (!self)
                return;
            // The block is looked up for each result, so the host may set or change it after the
            // screen is made.
            if (self->m_completionBlock)
                self->m_completionBlock(result);
            if (auto delegate = self->m_delegate.lock())
                delegate->readerDidScanResult(*self, result);
        });
    }
    return screen;
}

// The reader factories behave exactly like the init ones with the same arguments.
std::shared_ptr<QVWQRScannerViewController> QVWQRScannerViewController::readerWithCancelButtonTitle(const std::optional<std::string>& title)
{
    return initWithCancelButtonTitle(title);
}

std::shared_ptr<QVWQRScannerViewController> QVWQRScannerViewController::readerWithMetadataObjectTypes(const std::vector<std::string>& types)
{
    return initWithMetadataObjectTypes(types);
}

std::shared_ptr<QVWQRScannerViewController> QVWQRScannerViewController::readerWithCancelButtonTitle(const std::optional<std::string>& title,
    const std::vector<std::string>& types)
{
    return initWithCancelButtonTitle(title, types);
}

std::shared_ptr<QVWQRScannerViewController> QVWQRScannerViewController::readerWithCancelButtonTitle(const std::optional<std::string>& title,
    const std::shared_ptr<QVWQRScanner>& codeReader)
{
    return initWithCancelButtonTitle(title, codeReader);
}

std::shared_ptr<QVWQRScannerViewController> QVWQRScannerViewController::readerWithCancelButtonTitle(const std::optional<std::string>& title,
    const std::shared_ptr<QVWQRScanner>& codeReader, bool startScanningAtLoad)
{
    return initWithCancelButtonTitle(title, codeReader, startScanningAtLoad);
}

// Stores its arguments and makes no views. Usable screens come from the factories, since
// viewDidAppear and orientationChanged dereference the camera view.
QVWQRScannerViewController::QVWQRScannerViewController(std::shared_ptr<QVWQRScanner> codeReader, bool startScanningAtLoad)
    : m_codeReader(std::move(codeReader))
    , m_startScanningAtLoad(startScanningAtLoad)
{
}

// The host may share the reader and keep it longer than the screen, so the camera is stopped here
// explicitly. The observer is removed by raw pointer because shared_from_this no longer works in a
// destructor.
QVWQRScannerViewController::~QVWQRScannerViewController()
{
    stopScanning();
    NSNotificationCenter::defaultCenter().removeObserver(this);
}

void QVWQRScannerViewController::setupUIComponentsWithCancelButtonTitle(const std::string& title)
{
    const auto& root = view();
    m_cameraView = QVWQRScannerView::make();
    // Otherwise the autoresizing mask would add constraints that clash with the visual formats set
    // later.
    m_cameraView->setTranslatesAutoresizingMaskIntoConstraints(false);
    // The preview layer is given the whole screen's size, which is taller than this view when the
    // cancel button shows. On a 480-high screen the view is 440 high, and clipping cuts off the 40
    // below it.
    m_cameraView->setClipsToBounds(true);
    root->addSubview(m_cameraView);
    if (m_codeReader && m_codeReader->previewLayer()) {
        m_codeReader->previewLayer()->setFrame(CGRectMake(0, 0, root->bounds().size.width, root->bounds().size.height));
        applyVideoOrientation();
    }

    auto self = std::static_pointer_cast<QVWQRScannerViewController>(shared_from_this());
    m_cancelButton = UIButton::buttonWithType(UIButtonType::Custom);
    m_cancelButton->setTranslatesAutoresizingMaskIntoConstraints(false);
    // A hidden cancel button is one of height 0, and clipping keeps its title from showing.
    m_cancelButton->setClipsToBounds(true);
    m_cancelButton->setTitle(title, UIControlStateNormal);
    m_cancelButton->setTitleColor(UIColor::grayColor(), UIControlStateHighlighted);
    m_cancelButton->addTarget(self, &QVWQRScannerViewController::cancelAction, UIControlEventTouchUpInside);
    root->addSubview(m_cancelButton);

    // A second camera to turn to gets the switch button.
    if (m_codeReader && m_codeReader->hasFrontDevice()) {
        // Added after the camera view, so it lies on top of the preview.
        m_switchCameraButton = QRCameraSwitchButton::make();
        m_switchCameraButton->setTranslatesAutoresizingMaskIntoConstraints(false);
        m_switchCameraButton->addTarget(self, &QVWQRScannerViewController::switchCameraAction, UIControlEventTouchUpInside);
        root->addSubview(m_switchCameraButton);
    }
}

void QVWQRScannerViewController::setupAutoLayoutConstraintsShowCancleButton(bool show)
{
    // The keys must match the names in the format strings. The switch button gets its entry and
    // its formats together, because a format may not name a view absent from this map.
    std::map<std::string, LayoutItem*> views { { "_cameraView", m_cameraView.get() }, { "_cancelButton", m_cancelButton.get() } };
    // With the button shown, a 480-high screen splits into 440 for the camera view and 40 for the
    // button. Hidden, the button stays in the layout at height 0 and the camera view takes all
    // 480.
    std::vector<std::string> formats { show ? "V:|[_cameraView][_cancelButton(40)]|" : "V:|[_cameraView][_cancelButton(0)]|", "H:|[_cameraView]|",
        "H:|-[_cancelButton]-|" };
    if (m_switchCameraButton) {
        views["_switchCameraButton"] = m_switchCameraButton.get();
        formats.push_back("V:|[_switchCameraButton(50)]");
        formats.push_back("H:[_switchCameraButton(70)]|");
    }
    for (const auto& format : formats)
        NSLayoutConstraint::activateConstraints(NSLayoutConstraint::constraintsWithVisualFormat(format, 0, {}, views));
}

void QVWQRScannerViewController::applyVideoOrientation()
{
    if (!m_codeReader || !m_codeReader->previewLayer())
        return;
    // The layer may have no connection yet, and not every connection can be rotated.
    if (AVCaptureConnection* connection = m_codeReader->previewLayer()->connection(); connection && connection->isVideoOrientationSupported())
        connection->setVideoOrientation(
            QVWQRScanner::videoOrientationFromInterfaceOrientation(UIApplication::sharedApplication().statusBarOrientation()));
}

void QVWQRScannerViewController::startScanning()
{
    if (m_codeReader)
        m_codeReader->startScanning();
}

void QVWQRScannerViewController::stopScanning()
{
    if (m_codeReader)
        m_codeReader->stopScanning();
}

void QVWQRScannerViewController::switchDeviceInput()
{
    if (m_codeReader)
        m_codeReader->switchDeviceInput();
}

void QVWQRScannerViewController::switchCameraAction(UIButton*)
{
    switchDeviceInput();
}

void QVWQRScannerViewController::cancelAction(UIButton*)
{
    // The camera stops before the host is told. The block gets nullopt, which a code without a
    // readable string can also produce; the delegate's separate callbacks tell the two cases
    // apart.
    stopScanning();
    if (m_completionBlock)
        m_completionBlock(std::nullopt);
    if (auto delegate = m_delegate.lock())
        delegate->readerDidCancel(*this);
}

// The notification is only the trigger; the new angle is read from the status bar.
void QVWQRScannerViewController::orientationChanged(const NSNotification&)
{
    m_cameraView->setNeedsDisplay();
    applyVideoOrientation();
}

void QVWQRScannerViewController::viewWillAppear(bool animated)
{
    QVWBaseViewController::viewWillAppear(animated);
    // Tested at every appearance, not just the first. As viewWillDisappear stops the camera, this
    // also resumes it when the screen returns; with the flag off the host must call startScanning
    // itself.
    if (m_startScanningAtLoad)
        startScanning();
}

void QVWQRScannerViewController::viewDidAppear(bool animated)
{
    QVWBaseViewController::viewDidAppear(animated);
    m_cameraView->startAnimating();
}

void QVWQRScannerViewController::viewWillDisappear(bool animated)
{
    stopScanning();
    QVWBaseViewController::viewWillDisappear(animated);
}

void QVWQRScannerViewController::viewWillLayoutSubviews()
{
    QVWBaseViewController::viewWillLayoutSubviews();
    // Auto Layout does not size a bare layer, so its frame is set again on each layout pass, for
    // instance when a rotation turns 320 by 480 into 480 by 320.
    if (m_codeReader && m_codeReader->previewLayer())
        m_codeReader->previewLayer()->setFrame(view()->bounds());
}
