/*
 * Declares the scanner screen that joins a reader, a preview view and two buttons. A host gets a
 * screen from one of the static factories, sets a block or a delegate, and presents it; the view
 * callbacks then drive the camera. The host can also call the scanning methods itself, and they
 * pass straight to the reader. Reader and views are held by shared pointers, the delegate by a
 * weak one.
 */
#pragma once

#include "QVBluetoothUIKit/BaseViewController/QVWBaseViewController.h"
#include "QVBluetoothUIKit/QVWQRScannerSDK/QRCameraSwitchButton.h"
#include "QVBluetoothUIKit/QVWQRScannerSDK/QVWQRScanner.h"
#include "QVBluetoothUIKit/QVWQRScannerSDK/QVWQRScannerDelegate.h"
#include "QVBluetoothUIKit/QVWQRScannerSDK/QVWQRScannerView.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// These are used here only by reference or pointer, so a declaration is enough.
class NSNotification;
class UIButton;

// A full-screen camera scanner: the live preview over a cancel button. Each decoded code goes
// to the completion block, then to the delegate; cancel gives the block nothing. Scanning runs
// while the screen is on view. The host dismisses the screen. Without a camera the screen
// stays black and only cancel works.
class QVWQRScannerViewController : public QVWBaseViewController {
public:
    using Completion = std::function<void(const std::optional<std::string>& result)>;
    // The format strings in setupAutoLayoutConstraintsShowCancleButton spell out 40, 50 and 70
    // themselves, so a new size must be entered in both places.
    static constexpr CGFloat kCancelButtonHeight = 40;
    static constexpr CGFloat kSwitchCameraButtonHeight = 50;
    static constexpr CGFloat kSwitchCameraButtonWidth = 70;

    // The host's text for "Cancel", else the framework's in the screens' language.
    static std::string defaultCancelTitle();
    // QR codes only, a cancel button in the host's language, scanning once shown.
    static std::shared_ptr<QVWQRScannerViewController> make();
    // A nullopt title means defaultCancelTitle.
    static std::shared_ptr<QVWQRScannerViewController> initWithCancelButtonTitle(const std::optional<std::string>& title);
    static std::shared_ptr<QVWQRScannerViewController> initWithMetadataObjectTypes(const std::vector<std::string>& types);
    static std::shared_ptr<QVWQRScannerViewController> initWithCancelButtonTitle(const std::optional<std::string>& title,
        const std::vector<std::string>& types);
    // The caller may keep its reader, but the screen takes over that reader's completion block. A
    // null reader is accepted and gives a screen without preview or switch button.
    static std::shared_ptr<QVWQRScannerViewController> initWithCancelButtonTitle(const std::optional<std::string>& title,
        const std::shared_ptr<QVWQRScanner>& codeReader);
    static std::shared_ptr<QVWQRScannerViewController> initWithCancelButtonTitle(const std::optional<std::string>& title,
        const std::shared_ptr<QVWQRScanner>& codeReader, bool startScanningAtLoad);
    // With showCancleButton false, cancelButton() still returns a button, laid out with no height.
    static std::shared_ptr<QVWQRScannerViewController> initWithCancelButtonTitle(const std::optional<std::string>& title, bool showCancleButton,
        const std::shared_ptr<QVWQRScanner>& codeReader, bool startScanningAtLoad);
    static std::shared_ptr<QVWQRScannerViewController> readerWithCancelButtonTitle(const std::optional<std::string>& title);
    static std::shared_ptr<QVWQRScannerViewController> readerWithMetadataObjectTypes(const std::vector<std::string>& types);
    static std::shared_ptr<QVWQRScannerViewController> readerWithCancelButtonTitle(const std::optional<std::string>& title,
        const std::vector<std::string>& types);
    static std::shared_ptr<QVWQRScannerViewController> readerWithCancelButtonTitle(const std::optional<std::string>& title,
        const std::shared_ptr<QVWQRScanner>& codeReader);
    static std::shared_ptr<QVWQRScannerViewController> readerWithCancelButtonTitle(const std::optional<std::string>& title,
        const std::shared_ptr<QVWQRScanner>& codeReader, bool startScanningAtLoad);

    // Public so that make_shared can reach it; a screen made this way has no views set up.
    QVWQRScannerViewController(std::shared_ptr<QVWQRScanner> codeReader, bool startScanningAtLoad);
    ~QVWQRScannerViewController() override;

    // Returns null once the delegate has been destroyed.
    std::shared_ptr<QVWQRScannerDelegate> delegate() const { return m_delegate.lock(); }
    // The screen does not keep the delegate alive, so the host must hold it for as long as it
    // wants the callbacks.
    void setDelegate(const std::shared_ptr<QVWQRScannerDelegate>& delegate) { m_delegate = delegate; }
    const std::shared_ptr<QVWQRScanner>& codeReader() const { return m_codeReader; }
    const std::shared_ptr<QVWQRScannerView>& cameraView() const { return m_cameraView; }
    const std::shared_ptr<UIButton>& cancelButton() const { return m_cancelButton; }
    // Shown when the reader has a front camera to switch to.
    const std::shared_ptr<QRCameraSwitchButton>& switchCameraButton() const { return m_switchCameraButton; }
    bool startScanningAtLoad() const { return m_startScanningAtLoad; }
    // Read in viewWillAppear, so a change made while the screen is showing counts from its next
    // appearance.
    void setStartScanningAtLoad(bool start) { m_startScanningAtLoad = start; }
    const Completion& completionBlock() const { return m_completionBlock; }
    // Set the block here rather than on codeReader(): replacing the reader's own block would cut
    // off both this one and the delegate.
    void setCompletionBlock(Completion block) { m_completionBlock = std::move(block); }
    void setCompletionWithBlock(Completion block) { setCompletionBlock(std::move(block)); }

    // Has no effect without a reader or a camera, or when the session is already running.
    void startScanning();
    void stopScanning();
    void switchDeviceInput();
    // Targets of the two buttons. The sender is ignored, so the host may call them with null.
    void switchCameraAction(UIButton* sender);
    void cancelAction(UIButton* sender);
    void orientationChanged(const NSNotification& notification);

    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewWillLayoutSubviews() override;

private:
    // Needs a shared_ptr owner, since it passes the screen to the buttons as their target.
    void setupUIComponentsWithCancelButtonTitle(const std::string& title);
    void setupAutoLayoutConstraintsShowCancleButton(bool show);
    // Does nothing until the preview has a connection that can be rotated.
    void applyVideoOrientation();

    std::weak_ptr<QVWQRScannerDelegate> m_delegate;
    // Possibly shared with the host, and null if the host passed null.
    std::shared_ptr<QVWQRScanner> m_codeReader;
    std::shared_ptr<QVWQRScannerView> m_cameraView;
    std::shared_ptr<UIButton> m_cancelButton;
    // Stays null without a front camera, and the constraint set-up tests for that.
    std::shared_ptr<QRCameraSwitchButton> m_switchCameraButton;
    bool m_startScanningAtLoad;
    Completion m_completionBlock;
};
