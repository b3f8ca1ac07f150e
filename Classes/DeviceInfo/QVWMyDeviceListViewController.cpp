/*
 * Lists the bound devices, grouped by kind into the table's sections, and lets the user open one,
 * add one or make a band active. The screen appearing, a status change and a successful activation
 * all end in loadBoundDevices, which reads the device manager anew; handleWithBoundDevices then
 * groups and sorts, and swaps the table for the empty notice if nothing is listed. Most table
 * callbacks index straight into m_devices, so a change to it has to be followed by a table reload.
 */
#include "DeviceInfo/QVWMyDeviceListViewController.h"

#include "DeviceInfo/JXBaseDeviceInfoViewController.h"
#include "Masonry/UIView+MASAdditions.h"
#include "NSBundle+QVBluetoothUI.h"
#include "QVBluetoothUIKit/BaseView/QVWAppearance.h"
#include "QVBluetoothUIKitFoundation/FoundationExtension/UIColor+Hex.h"
#include "QVBluetoothUIKit/HUD/UIViewController+QVWProgressHUD.h"
#include "QVBluetoothUIKitFoundation/UIImage/NSBundle+QVBluetoothUIImage.h"
#include "QVDeviceManager/ConstantConversion/QVDevice+QVWDeviceUtility.h"
#include "QVDeviceManager/ConstantConversion/QVDevice+Utility.h"
#include "QVDeviceManager/Core/QVDeviceManager.h"
#include "QVDeviceManager/Interface/Model/QVDevice.h"
#include "QVNetwork/QVReplyEnvelope.h"
#include "dispatch/DispatchQueue.h"
#include "graphics/UIColor.h"
#include "graphics/UIFont.h"
#include "runtime/ClassRegistry.h"
#include "uikit/UIButton.h"
#include "uikit/UIImageView.h"
#include "uikit/UILabel.h"
#include "uikit/UINavigationController.h"
#include "uikit/UITableView.h"

#include <algorithm>

namespace {

constexpr CGFloat kDeviceRowHeight = 92;
constexpr CGFloat kHiddenHeaderHeight = 0.1;
constexpr double kActivationHintDuration = 1.5;
// Opened by name: the add-device flow itself opens device screens of this folder.
const char* const kAddDeviceScreenClass = "JXSearchBindContainerViewController";

} // namespace

void QVWMyDeviceListViewController::viewDidLoad()
{
    QVWBaseViewController::viewDidLoad();
    setAutomaticallyAdjustsScrollViewInsets(true);
    view()->setBackgroundColor(UIColor::whiteColor());
    setTitle("我的设备");
    createUI();
    // The delegate is added after createUI, so an update cannot reach the screen before its views
    // exist.
    auto hub = QVDeviceManager::shareInstance();
    m_bluetoothEnabled = hub->isBluetoothEnabled();
    hub->addDelegate(std::static_pointer_cast<QVDeviceManagerDelegate>(sharedFrom(this)));
}

void QVWMyDeviceListViewController::viewWillAppear(bool animated)
{
    QVWBaseViewController::viewWillAppear(animated);
    // Runs each time the screen appears and not just the first, so a device unbound on the detail
    // screen is gone from the list on return.
    loadBoundDevices();
}

void QVWMyDeviceListViewController::createUI()
{
    const auto& root = view();
    const auto& button = addNewDeviceButton();
    const auto& table = tableView();
    const auto& image = noDataImageView();
    const auto& label = noDataLabel();
    // The views have to be in root before the constraints are made, which need a common ancestor.
    // The button goes in last and so lies above the others.
    root->addSubview(table);
    root->addSubview(image);
    root->addSubview(label);
    root->addSubview(button);
    qvw_pinBottomButton(*button, *root);
    mas_makeConstraints(table, [&](MASConstraintMaker& make) {
        make.top().left().right().equalTo(root);
        make.bottom().equalTo(mas_top(button)).offset(-10);
    });
    mas_makeConstraints(image, [&](MASConstraintMaker& make) {
        // On a root 690 high and 390 wide, the picture starts at 690 / 3 = 230 and is 130 by 130;
        // the text follows 20 below it.
        make.top().equalTo(mas_bottom(root)).multipliedBy(1.0 / 3);
        make.width().height().equalTo(mas_width(root)).multipliedBy(1.0 / 3);
        make.centerX().equalTo(root);
    });
    mas_makeConstraints(label, [&](MASConstraintMaker& make) {
        make.top().equalTo(mas_bottom(image)).offset(20);
        make.centerX().equalTo(root);
    });
}

const std::shared_ptr<UITableView>& QVWMyDeviceListViewController::tableView()
{
    if (m_tableView)
        return m_tableView;
    m_tableView = UITableView::make(view()->bounds(), UITableViewStyle::Plain);
    auto self = sharedFrom(this);
    m_tableView->setDataSource(std::static_pointer_cast<UITableViewDataSource>(self));
    m_tableView->setDelegate(std::static_pointer_cast<UITableViewDelegate>(self));
    m_tableView->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    m_tableView->setTableFooterView(UIView::make());
    m_tableView->registerClass<QVWMineBraceletTableViewCell>(kCellIdentifier);
    return m_tableView;
}

const std::shared_ptr<UIButton>& QVWMyDeviceListViewController::addNewDeviceButton()
{
    if (m_addNewDeviceButton)
        return m_addNewDeviceButton;
    m_addNewDeviceButton = qvw_bottomButton("添加新设备");
    m_addNewDeviceButton->addTarget(sharedFrom(this), &QVWMyDeviceListViewController::addNewDeviceClickEvent, UIControlEventTouchUpInside);
    return m_addNewDeviceButton;
}

const std::shared_ptr<UILabel>& QVWMyDeviceListViewController::noDataLabel()
{
    if (m_noDataLabel)
        return m_noDataLabel;
    m_noDataLabel = UILabel::make();
    m_noDataLabel->setText("暂无绑定设备");
    m_noDataLabel->setTextColor(colorWithHex("b6b6b6"));
    m_noDataLabel->setFont(qvw_mediumSystemFontOfSize(16));
    m_noDataLabel->setHidden(true);
    return m_noDataLabel;
}

const std::shared_ptr<UIImageView>& QVWMyDeviceListViewController::noDataImageView()
{
    if (m_noDataImageView)
        return m_noDataImageView;
    m_noDataImageView = UIImageView::make();
    m_noDataImageView->setContentMode(UIViewContentMode::ScaleAspectFit);
    m_noDataImageView->setImage(qv_bluetoothUIImage("devicelist_empty"));
    m_noDataImageView->setHidden(true);
    return m_noDataImageView;
}

void QVWMyDeviceListViewController::loadBoundDevices()
{
    // handleWithBoundDevices appends its sections, so the old ones must go first; otherwise the
    // outdated sections would stay in front of the new ones.
    m_devices.clear();
    handleWithBoundDevices(QVDeviceManager::shareInstance()->getBoundDevices());
}

void QVWMyDeviceListViewController::handleWithBoundDevices(const std::optional<std::vector<std::shared_ptr<QVDevice>>>& devices)
{
    // One group per section constant, including those that stay empty, so that Bracelets and the
    // other constants remain valid indices into m_devices.
    std::vector<std::vector<std::shared_ptr<QVDevice>>> groups(SectionCount);
    // No list at all is treated like an empty one, and null entries are skipped, so the sort and
    // the table callbacks can dereference the devices.
    for (const auto& device : devices.value_or(std::vector<std::shared_ptr<QVDevice>> {})) {
        if (!device)
            continue;
        // The first matching test decides the section, so a device that fits two kinds is listed
        // once. One that fits none is not listed.
        if (isScaleDevice(*device))
            groups[Scales].push_back(device);
        else if (QVWDU_isBloodPressureDevice(*device))
            groups[BloodPressureMonitors].push_back(device);
        else if (QVWDU_isPayCard(*device))
            groups[PayCards].push_back(device);
        else if (isBandDevice(*device)) {
            auto& bracelets = groups[Bracelets];
            // The sort below puts active devices first as well, so the place chosen here matters
            // just for bracelets that compare equal there.
            bracelets.insert(device->isActive() ? bracelets.begin() : bracelets.end(), device);
        } else if (QVWDU_isThirdDeviecSleepace(*device))
            groups[SleepMonitors].push_back(device);
    }
    std::size_t listed = 0;
    for (auto& group : groups) {
        sortDeviceWithDevices(group);
        listed += group.size();
        m_devices.push_back(std::move(group));
    }
    // listed counts across the sections: a single device of whatever kind shows the table and
    // hides both parts of the notice.
    tableView()->setHidden(listed == 0);
    noDataLabel()->setHidden(listed != 0);
    noDataImageView()->setHidden(listed != 0);
    tableView()->reloadData();
}

// Active devices come first, then older creation times before newer ones. Inactive A created at
// 300, inactive B at 100, inactive C without a time and active D end up as D, B, A, C.
void QVWMyDeviceListViewController::sortDeviceWithDevices(std::vector<std::shared_ptr<QVDevice>>& devices)
{
    // A strict weak order, so the stable sort keeps the hub's order among equals.
    std::stable_sort(devices.begin(), devices.end(), [](const std::shared_ptr<QVDevice>& a, const std::shared_ptr<QVDevice>& b) {
        if (a->isActive() != b->isActive())
            return a->isActive();
        auto createdA = a->created();
        auto createdB = b->created();
        if (createdA && createdB)
            return *createdA < *createdB;
        // Devices with a creation time come before those without one.
        return createdA.has_value() && !createdB.has_value();
    });
}

void QVWMyDeviceListViewController::addNewDeviceClickEvent()
{
    // The class is looked up at run time; if it is not registered, is not a view controller, or
    // there is no navigation controller, the tap does nothing.
    const ClassInfo* containerClass = NSClassFromString(kAddDeviceScreenClass);
    auto container = containerClass ? std::dynamic_pointer_cast<UIViewController>(containerClass->make()) : nullptr;
    if (container && navigationController())
        navigationController()->pushViewController(container, true);
}

// Has the cell's device made the active one. The indicator covers the wait; success shows no
// message but reloads the list, so order and buttons follow the new state, while failure shows the
// reply's message. A reply after the screen is gone is dropped.
void QVWMyDeviceListViewController::braceletCelldidClickActivtyButton(QVWMineBraceletTableViewCell& cell)
{
    if (!cell.device())
        return;
    showActivityIndicatorHUDWithMessage(*this, "");
    std::weak_ptr<QVWMyDeviceListViewController> weakSelf = weakFrom(this);
    QVDeviceManager::shareInstance()->setActiveDevice(cell.device()->id(), [weakSelf](int code, const std::string& msg) {
        auto self = weakSelf.lock();
        if (!self)
            return;
        hideActivityIndicatorHUD(*self);
        if (QVReplyEnvelope::isSuccessCode(code))
            self->loadBoundDevices();
        else
            showHintMessage(*self, msg, kActivationHintDuration);
    });
}

void QVWMyDeviceListViewController::deviceDidUpdateConnectStatus(const std::shared_ptr<QVDevice>&)
{
    reloadOnMainQueue();
}

void QVWMyDeviceListViewController::deviceDidUpdateBatteryStatus(const std::shared_ptr<QVDevice>&)
{
    reloadOnMainQueue();
}

// Views may be touched on the main thread only, and a status update need not arrive there, so the
// reload is queued on the main queue. The weak pointer drops it if the screen has gone by the time
// it runs.
void QVWMyDeviceListViewController::reloadOnMainQueue()
{
    std::weak_ptr<QVWMyDeviceListViewController> weakSelf = weakFrom(this);
    dispatch_async(dispatch_get_main_queue(), [weakSelf] {
        if (auto self = weakSelf.lock())
            self->loadBoundDevices();
    });
}

long QVWMyDeviceListViewController::numberOfSectionsInTableView(UITableView&)
{
    return static_cast<long>(m_devices.size());
}

long QVWMyDeviceListViewController::tableViewNumberOfRowsInSection(UITableView&, long section)
{
    return section >= 0 && section < static_cast<long>(m_devices.size()) ? static_cast<long>(m_devices[section].size()) : 0;
}

std::shared_ptr<UITableViewCell> QVWMyDeviceListViewController::tableViewCellForRowAtIndexPath(UITableView& table, const NSIndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<QVWMineBraceletTableViewCell>(table.dequeueReusableCellWithIdentifier(kCellIdentifier, indexPath));
    if (!cell)
        return UITableViewCell::make();
    // Bracelets is a valid index here, because the table asks for cells after
    // handleWithBoundDevices has filled in the sections. With no bracelet or a single one the flag
    // is true.
    bool onlyOne = m_devices[Bracelets].size() < 2;
    cell->updateUIWithDevice(m_devices[indexPath.section][indexPath.row], onlyOne, m_bluetoothEnabled);
    cell->setDelegate(std::static_pointer_cast<QVWMineBraceletTableViewCellDelegate>(sharedFrom(this)));
    cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
    return cell;
}

std::optional<CGFloat> QVWMyDeviceListViewController::tableViewHeightForRowAtIndexPath(UITableView&, const NSIndexPath&)
{
    return kDeviceRowHeight;
}

std::optional<CGFloat> QVWMyDeviceListViewController::tableViewHeightForHeaderInSection(UITableView&, long)
{
    return kHiddenHeaderHeight;
}

// Together with the height of 0.1, the empty view makes the section headers practically invisible.
std::shared_ptr<UIView> QVWMyDeviceListViewController::tableViewViewForHeaderInSection(UITableView&, long)
{
    return UIView::make();
}

void QVWMyDeviceListViewController::tableViewDidSelectRowAtIndexPath(UITableView& table, const NSIndexPath& indexPath)
{
    table.deselectRowAtIndexPath(indexPath, true);
    auto detail = std::make_shared<JXBaseDeviceInfoViewController>();
    // The device must be in place before the push: the detail screen builds its rows from it once,
    // when its view loads.
    detail->setDevice(m_devices[indexPath.section][indexPath.row]);
    if (navigationController())
        navigationController()->pushViewController(detail, true);
}
