/*
 * Covers the screen with one list of devices and passes the picked one to the delegate. The list
 * view is built on first use and refilled from the stored devices at each appearance, so
 * setRawDeviceInfos takes effect only when called before the screen appears.
 */
#include "DeviceBind/JXChooseBindDeviceViewController.h"

#include "DeviceBind/QVWBSBSelectDeviceView.h"
#include "Masonry/UIView+MASAdditions.h"
#include "QVBluetoothUIKit/BaseViewController/UIViewController+QVWNavigationBarControlling.h"
#include "graphics/UIColor.h"

void JXChooseBindDeviceViewController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    view()->setBackgroundColor(UIColor::whiteColor());
    createUI();
}

void JXChooseBindDeviceViewController::createUI()
{
    const auto& root = view();
    const auto& list = selectDeviceView();
    root->addSubview(list);
    mas_makeConstraints(list, [&](MASConstraintMaker& make) { make.edges().equalTo(root); });
}

void JXChooseBindDeviceViewController::viewWillAppear(bool animated)
{
    UIViewController::viewWillAppear(animated);
    qvw_setInitialNavigationBarColor(*this, UIColor::whiteColor(), QVWNavigationBarStyleDefault);
    qvw_setNavigationBarBottomLineHidden(*this, true);
    selectDeviceView()->setUpWithRawDeviceInfos(m_rawDeviceInfos, std::nullopt, false);
}

const std::shared_ptr<QVWBSBSelectDeviceView>& JXChooseBindDeviceViewController::selectDeviceView()
{
    if (!m_selectDeviceView) {
        m_selectDeviceView = QVWBSBSelectDeviceView::initWithFrame(view()->bounds());
        m_selectDeviceView->setDelegate(std::static_pointer_cast<QVWBSBSelectDeviceViewDelegate>(sharedFrom(this)));
    }
    return m_selectDeviceView;
}

// The index is checked against the view's own list, because setRawDeviceInfos may have replaced
// m_rawDeviceInfos since the view was filled. With 3 devices, 0 to 2 pass, while -1 and 3 are
// dropped.
void JXChooseBindDeviceViewController::selectDeviceView(QVWBSBSelectDeviceView& view, int index)
{
    const auto& devices = view.rawDeviceInfos();
    if (index < 0 || static_cast<std::size_t>(index) >= devices.size())
        return;
    if (auto delegate = m_delegate.lock())
        delegate->chooseDevice(devices[static_cast<std::size_t>(index)]);
}
