/*
 * Runs one binding attempt, from pairing to opening the bound device's detail screen. Pairing
 * starts each time the screen appears without a bound device, and the hub's reports then arrive in
 * device(), which moves the binding view between its states. A code request adds an entry field
 * and a time limit; typed codes go back to the hub. After success the finish button opens the
 * detail screen, or first asks which wristband should be active. The timer and m_isInputCodeError
 * belong to one attempt and are reset when it succeeds or fails.
 */
#include "DeviceBind/JXBindingViewController.h"

#include "DeviceBind/QVWBindingDeviceView.h"
#include "DeviceBind/QVWEnterRandomCodeView.h"
#include "DeviceInfo/JXBaseDeviceInfoViewController.h"
#include "Masonry/UIView+MASAdditions.h"
#include "QVBluetoothUIKit/BaseView/QVRandomCodeInputView.h"
#include "QVBluetoothUIKit/BaseViewController/UIViewController+QVWNavigationBarControlling.h"
#include "QVBluetoothUIKit/HUD/QVWProgressHUD.h"
#include "QVBluetoothUIKit/HUD/UIViewController+QVWProgressHUD.h"
#include "QVDeviceManager/ConstantConversion/QVDevice+Utility.h"
#include "QVDeviceManager/Core/QVDeviceManager.h"
#include "QVDeviceManager/Interface/Model/QVDevice.h"
#include "dispatch/DispatchQueue.h"
#include "dispatch/NSTimer.h"
#include "graphics/UIColor.h"
#include "uikit/UINavigationController.h"

namespace {

constexpr int kOk = 200;

} // namespace

JXBindingViewController::~JXBindingViewController()
{
    // A scheduled timer is held by the run loop too, so it would outlive the screen if it were not
    // invalidated.
    stopRandomCodeTimer();
}

void JXBindingViewController::viewDidLoad()
{
    JXDeviceManagerViewController::viewDidLoad();
    view()->setBackgroundColor(UIColor::whiteColor());
    auto hub = deviceManager();
    // Listening starts here, before viewWillAppear begins pairing, so the first report is not
    // missed.
    hub->addDelegate(std::static_pointer_cast<QVDeviceManagerDelegate>(sharedFrom(this)));
    // Read before pairing starts, because binding a wristband changes the active device. It is
    // what the user can go back to in the choice dialog.
    m_preActivityDevice = hub->getActivityDevice();
    createUI();
}

void JXBindingViewController::createUI()
{
    const auto& root = view();
    const auto& binding = bindingDeviceView();
    root->addSubview(binding);
    mas_makeConstraints(binding, [&](MASConstraintMaker& make) { make.edges().equalTo(root); });
}

void JXBindingViewController::viewWillAppear(bool animated)
{
    JXDeviceManagerViewController::viewWillAppear(animated);
    qvw_setInitialNavigationBarColor(*this, UIColor::whiteColor(), QVWNavigationBarStyleDefault);
    qvw_setNavigationBarBottomLineHidden(*this, true);
    // Coming back without a bound device starts pairing afresh, as viewDidDisappear withdrew the
    // earlier attempt. Once bound, the success view stays.
    if (!m_bindedDevice)
        setUpBindingDeviceView();
}

void JXBindingViewController::viewDidDisappear(bool animated)
{
    JXDeviceManagerViewController::viewDidDisappear(animated);
    canclePairingRawDeviceInfo(device());
}

// Built on first use, with this screen as the delegate of both the view and its code entry. It
// needs the screen to be owned by a shared pointer, so it cannot be called from the constructor.
const std::shared_ptr<QVWBindingDeviceView>& JXBindingViewController::bindingDeviceView()
{
    if (!m_bindingDeviceView) {
        m_bindingDeviceView = QVWBindingDeviceView::init();
        auto self = sharedFrom(this);
        m_bindingDeviceView->setDelegate(std::static_pointer_cast<QVWBindingDeviceViewDelegate>(self));
        m_bindingDeviceView->enterRandomCodeView()->setDelegate(std::static_pointer_cast<QVWEnterRandomCodeViewDelegate>(self));
    }
    return m_bindingDeviceView;
}

// Compares the full broadcast name and returns the picture of the first product that has it; no
// match gives nullopt.
std::optional<std::string> JXBindingViewController::productImageUrlForName(const std::string& name) const
{
    for (const auto& product : deviceManager()->getProductInfoListAry()) {
        for (const auto& factoryProduct : product.factoryProducts) {
            if (factoryProduct.bluetoothBroadcastName == name)
                return product.imageUrl;
        }
    }
    return std::nullopt;
}

void JXBindingViewController::setUpBindingDeviceView()
{
    const auto& view = bindingDeviceView();
    view->changeBindingStateTo(QVWBindingDeviceViewStateBinding);
    const std::string name = device() ? device()->name() : std::string();
    m_iconImageUrl = device() ? productImageUrlForName(name) : std::nullopt;
    view->setDeviceName(name, m_iconImageUrl, nullptr);
    // Pairing comes last, so a report that arrives at once is not overwritten by the binding state
    // set above.
    startPairDeviceInfo(device());
}

void JXBindingViewController::startPairDeviceInfo(const std::shared_ptr<QVDevice>& device)
{
    deviceManager()->pairDevice(device);
}

void JXBindingViewController::canclePairingRawDeviceInfo(const std::shared_ptr<QVDevice>& device)
{
    deviceManager()->cancelPair(device);
}

// Entry point for the hub's reports and for this screen's own time limit. A report is dropped only
// when both it and the screen have a device and the MAC addresses differ.
void JXBindingViewController::device(const std::shared_ptr<QVDevice>& reported, QVDeviceBindState bindState, int netCode, const std::string&)
{
    // The hub tells every listener about every binding; another device's news is not ours.
    if (reported && device() && reported->macAddress() != device()->macAddress())
        return;
    switch (bindState) {
    case QVDeviceBindState::RandomCodeNeeded: {
        // A report without a device keeps the length asked for before.
        const auto& source = reported ? reported : device();
        // The length comes from the reported device, else from the screen's own; m_codeLength is
        // used only when there is neither.
        handleBindStatusInputRandomCodeWihtLength(source ? source->codeLength() : m_codeLength);
        break;
    }
    case QVDeviceBindState::RandomCodeWrong:
        if (auto hud = showHintMessage(*this, "验证码错误，请重新输入", kCodeRejectedHintDuration))
            hud->setOffset(CGPointMake(0, codeRejectedHintOffset()));
        handleBindStatusInputCodeFailed();
        break;
    case QVDeviceBindState::Bound:
        // Kept before the state changes: from now on viewWillAppear starts no new pairing, and the
        // finish button has a device to open.
        m_bindedDevice = reported ? reported : device();
        handleBindStatusSuccess();
        break;
    case QVDeviceBindState::Failed:
        handleBindStatusFailedWithNetCode(netCode);
        break;
    default:
        break;
    }
}

void JXBindingViewController::handleBindStatusInputRandomCodeWihtLength(int length)
{
    if (m_codeLength != length)
        m_codeLength = length;
    // Despite its name, the flag says that this attempt has already asked for a code. The first
    // request shows the entry, starts the time limit and sets it; a second one lands below, where
    // the time limit is not restarted. Success or failure clears it for the next attempt.
    if (!m_isInputCodeError) {
        bindingInputCodeUI();
        startRandomCodeTimer();
        m_isInputCodeError = true;
        return;
    }
    // The device asks again: the code typed last was wrong.
    showHintMessage(*this, "随机码错误", kWrongCodeHintDuration);
    bindingDeviceView()->enterRandomCodeView()->clearAndReset();
}

// Shared by the first request and a rejected code. It touches neither the timer nor the flag, so a
// rejected code gains no extra time.
void JXBindingViewController::bindingInputCodeUI()
{
    const auto& view = bindingDeviceView();
    view->setInputCodeLength(m_codeLength);
    view->changeBindingStateTo(QVWBindingDeviceViewStateWaitingInputRandomCode);
    const auto& entry = view->enterRandomCodeView();
    entry->setDelegate(std::static_pointer_cast<QVWEnterRandomCodeViewDelegate>(sharedFrom(this)));
    entry->clearAndReset();
    entry->setHintContent("请输入随机码", true);
}

CGFloat JXBindingViewController::codeRejectedHintOffset()
{
    // Centred on the screen the hint would lie on the code's own hint and the keyboard under
    // it: it stands in the middle of the room above the code's boxes, where the fresh entry
    // puts them again.
    const auto& entry = bindingDeviceView()->enterRandomCodeView();
    // Without a visible row of boxes there is nothing to avoid, and 0 leaves the hint centred.
    if (!entry || entry->isHidden() || !entry->inputView())
        return 0;
    const auto& row = entry->inputView();
    const CGFloat rowTop = row->convertRectToView(row->bounds(), view().get()).origin.y;
    // The offset counts from the screen's centre. With the boxes at 300 on a view 800 high it is
    // 150 - 400 = -250, which puts the hint's centre at 150, halfway above the boxes.
    return rowTop / 2 - view()->bounds().size.height / 2;
}

void JXBindingViewController::handleBindStatusInputCodeFailed()
{
    // The device keeps the pairing and waits for another code, so the same attempt goes on
    // with a fresh entry; the time limit runs on from the first request.
    bindingInputCodeUI();
}

void JXBindingViewController::handleBindStatusSuccess()
{
    // Stopped first, or the time limit could still turn a finished binding into a failure.
    stopRandomCodeTimer();
    m_isInputCodeError = false;
    bindingDeviceView()->changeBindingStateTo(QVWBindingDeviceViewStateBindSucceed);
}

// Ends the attempt for a reported failure and for the time limit alike; the net code makes no
// difference to what is shown.
void JXBindingViewController::handleBindStatusFailedWithNetCode(int)
{
    stopRandomCodeTimer();
    m_isInputCodeError = false;
    // After a time-out the hub may still be pairing, so the attempt is withdrawn here.
    canclePairingRawDeviceInfo(device());
    const auto& view = bindingDeviceView();
    view->enterRandomCodeView()->hideKeyboard();
    view->changeBindingStateTo(QVWBindingDeviceViewStateBindFailed);
}

void JXBindingViewController::startRandomCodeTimer()
{
    // Replaces any earlier timer, so at most one time limit runs for the screen.
    stopRandomCodeTimer();
    std::weak_ptr<JXBindingViewController> weakSelf = weakFrom(this);
    m_randomCodeTimer = NSTimer::scheduledTimerWithTimeInterval(kRandomCodeTimeout, false, [weakSelf](NSTimer&) {
        if (auto self = weakSelf.lock())
            self->randomCodeTimeTimeout();
    });
}

void JXBindingViewController::stopRandomCodeTimer()
{
    // Dropping the pointer alone would not stop a scheduled timer; it has to be invalidated.
    if (m_randomCodeTimer)
        m_randomCodeTimer->invalidate();
    m_randomCodeTimer = nullptr;
}

void JXBindingViewController::randomCodeTimeTimeout()
{
    // The timer does not repeat and has just fired, so it only needs to be let go.
    m_randomCodeTimer = nullptr;
    // Takes the same road as a failure from the hub; the screen's own device passes the address
    // check.
    device(device(), QVDeviceBindState::Failed, 0, "");
}

void JXBindingViewController::enterRandomCodeView(QVWEnterRandomCodeView& view, const std::string& code)
{
    view.hideKeyboard();
    // Nothing is decided here: the outcome comes back as a later report to device().
    deviceManager()->inputCode(code, device());
}

void JXBindingViewController::qvwBindingDeviceViewDidTapAtionType(unsigned actionType)
{
    switch (actionType) {
    case QVWBindingDeviceViewActionTypeStartBinding:
        // Without a device there is nothing to pair, and the view keeps its state.
        if (device()) {
            startPairDeviceInfo(device());
            bindingDeviceView()->changeBindingStateTo(QVWBindingDeviceViewStateBinding);
        }
        break;
    case QVWBindingDeviceViewActionTypeFinish:
        showCurrentBindedDevice();
        break;
    case QVWBindingDeviceViewActionTypeBindAgain:
        // Starting over is left to the delegate; this screen does not restart pairing itself.
        if (auto delegate = m_delegate.lock())
            delegate->restBind();
        break;
    default:
        break;
    }
}

void JXBindingViewController::showCurrentBindedDevice()
{
    if (!m_bindedDevice)
        return;
    // A missing list counts as empty, so the detail screen opens without a question.
    auto bands = deviceManager()->getBoundBandDevices().value_or(std::vector<std::shared_ptr<QVDevice>> {});
    // The choice appears only for a wristband when at least two are bound. With a first wristband,
    // or another kind of device, the detail screen opens at once.
    if (isBandDevice(*m_bindedDevice) && bands.size() >= 2) {
        auto dialog = std::make_shared<QVWChooseActivetyDeviceViewController>();
        dialog->setDelegate(std::static_pointer_cast<QVWChooseActivetyDeviceViewControllerDelegate>(sharedFrom(this)));
        dialog->setDeviceName(m_bindedDevice->name());
        dialog->setIconImageUrlString(m_iconImageUrl.value_or(""));
        auto navigation = UINavigationController::initWithRootViewController(dialog);
        navigation->setModalPresentationStyle(UIModalPresentationStyle::FullScreen);
        presentViewController(navigation, true, nullptr);
        return;
    }
    openDeviceInfoWithDevice(m_bindedDevice);
}

void JXBindingViewController::chooseActivetyDeviceViewControllerCertainButtonClicked(QVWChooseActivetyDeviceViewController& dialog)
{
    // The server made the new wristband the active one when it bound it.
    std::weak_ptr<JXBindingViewController> weakSelf = weakFrom(this);
    // The detail screen is pushed from the completion, once the dialog is gone.
    dialog.dismissViewControllerAnimated(true, [weakSelf] {
        if (auto self = weakSelf.lock())
            self->openDeviceInfoWithDevice(self->m_bindedDevice);
    });
}

void JXBindingViewController::chooseActivetyyDeviceViewControllerLastActiveDeviceButtonClicked(QVWChooseActivetyDeviceViewController& dialog)
{
    std::weak_ptr<JXBindingViewController> weakSelf = weakFrom(this);
    dialog.dismissViewControllerAnimated(true, [weakSelf] {
        auto self = weakSelf.lock();
        if (!self)
            return;
        showActivityIndicatorHUDWithMessage(*self, "");
        auto previous = self->m_preActivityDevice;
        // The earlier device is captured by value, so the answer refers to the one that was sent.
        // If there was none, the hub gets nullopt for the id.
        deviceManager()->setActiveDevice(previous ? previous->id() : std::nullopt, [weakSelf, previous](int code, const std::string& msg) {
            auto self = weakSelf.lock();
            if (!self)
                return;
            hideActivityIndicatorHUD(*self);
            // Only a confirmed change opens the earlier device; otherwise the hub's message is
            // shown and the screen stays.
            if (code == kOk)
                self->openDeviceInfoWithDevice(previous);
            else
                showHintMessage(*self, msg, kActiveDeviceFailureHintDuration);
        });
    });
}

void JXBindingViewController::openDeviceInfoWithDevice(const std::shared_ptr<QVDevice>& device)
{
    auto navigation = navigationController();
    if (!navigation)
        return;
    auto detail = std::make_shared<JXBaseDeviceInfoViewController>();
    detail->setDevice(device);
    navigation->pushViewController(detail, true);
    // Back from the detail screen leads to where the add-device flow was opened.
    auto stack = navigation->viewControllers();
    // The new screen is already on the stack, so the entry before the last is the one it was
    // pushed from. If that is the container holding this screen, it is taken out: list, container,
    // detail becomes list, detail. In other arrangements the stack is left alone.
    if (stack.size() >= 2 && stack[stack.size() - 2].get() == parentViewController()) {
        stack.erase(stack.end() - 2);
        navigation->setViewControllers(stack);
    }
}
