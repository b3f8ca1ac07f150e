/*
 * Checks the list of the user's devices: how they are grouped and ordered, what each row shows,
 * and how rows react to taps, connection changes and server refusals. Some tests write devices
 * straight into the local store, others bind them through the server when requests or a simulated
 * device matter. The list is opened after that, and its sections are read as ids while its cells
 * are read for texts, pictures and frames. Because the list is rebuilt when a connection changes,
 * the waiting code asks for the cell again each time instead of keeping an old one.
 */
#include "DeviceScreenFixture.h"

#include "DeviceInfo/JXBaseDeviceInfoViewController.h"
#include "DeviceInfo/QVWMyDeviceListViewController.h"
#include "NSBundle+QVBluetoothUI.h"
#include "QVBluetoothUIKitFoundation/UIImage/NSBundle+QVBluetoothUIImage.h"
#include "graphics/UIFont.h"
#include "uikit/UIButton.h"
#include "uikit/UIImageView.h"
#include "uikit/UILabel.h"
#include "uikit/UITableView.h"

namespace {

class DeviceListScreen : public DeviceScreenTest {
protected:
    // Put the devices in place before calling this, as the tests read the sections straight after
    // it; the push has already let half a second of virtual time pass.
    std::shared_ptr<QVWMyDeviceListViewController> openList()
    {
        auto list = std::make_shared<QVWMyDeviceListViewController>();
        push(list);
        return list;
    }

    // A stored device of the user, as a pull would have left it.
    void storeDevice(const std::string& id, const std::string& mac, const std::string& productTypeCode, long long isActive, long long created,
        const std::string& name = "")
    {
        // The device alone is not enough: the second record links it to the user through deviceId.
        // Within a group, isActive and created decide the place of the row.
        store().DeviceWithDictionary({ { "id", id }, { "mac", mac }, { "productTypeCode", productTypeCode }, { "isActive", isActive },
            { "created", created }, { "isDelete", 0 }, { "name", name }, { "communicationType", 4 } });
        // The link gets an id of its own derived from the device's, so \"band-a\" is linked by
        // \"user-of-band-a\" and several devices never share one link record.
        store().deviceUserWithDictionary({ { "id", "user-of-" + id }, { "deviceId", id }, { "userId", userId }, { "isDelete", 0 } });
        hub->saveDataBase();
    }

    // A device without an id becomes \"?\" rather than being dropped, so the positions in a failed
    // comparison still match the rows.
    static std::vector<std::string> ids(const std::vector<std::shared_ptr<QVDevice>>& devices)
    {
        std::vector<std::string> found;
        for (const auto& device : devices)
            found.push_back(device->id().value_or("?"));
        return found;
    }

    // Gives null when the table has no cell for that place or the cell is of another class, so
    // check the result before the first use.
    std::shared_ptr<QVWMineBraceletTableViewCell> cellAt(QVWMyDeviceListViewController& list, long section, long row)
    {
        return std::dynamic_pointer_cast<QVWMineBraceletTableViewCell>(list.tableView()->cellForRowAtIndexPath({ section, row }));
    }
};

TEST_F(DeviceListScreen, EmptyListShowsTheEmptyState)
{
    auto list = openList();
    EXPECT_EQ(top(), list.get());
    EXPECT_EQ(list->title(), "我的设备");
    // No devices still means five sections, each to be empty, so the number of sections says
    // nothing about whether there is something to show.
    ASSERT_EQ(list->devices().size(), 5u);
    EXPECT_TRUE(list->tableView()->isHidden());
    EXPECT_FALSE(list->noDataLabel()->isHidden());
    EXPECT_FALSE(list->noDataImageView()->isHidden());
    EXPECT_EQ(list->noDataLabel()->text(), "暂无绑定设备");
    EXPECT_FALSE(list->addNewDeviceButton()->isHidden());
    // Add button: 70 from the sides, 50 high, 24 above the bottom.
    CGRect button = list->addNewDeviceButton()->frame();
    CGRect root = list->view()->bounds();
    EXPECT_DOUBLE_EQ(button.origin.x, 70);
    // Both side gaps together make 140: on a view 375 wide the button is 235 wide and the picture,
    // a third of the width, is 125.
    EXPECT_DOUBLE_EQ(button.size.width, root.size.width - 140);
    EXPECT_DOUBLE_EQ(CGRectGetMaxY(button), root.size.height - 24);
    EXPECT_DOUBLE_EQ(list->noDataImageView()->frame().size.width, root.size.width / 3);
    render("device-list-empty");
}

TEST_F(DeviceListScreen, GroupsAndOrdersTheDevices)
{
    // Stored out of order on purpose, with kinds mixed, so the expected order cannot come from the
    // order of insertion.
    storeDevice("band-b", "C4:00:00:00:01:02", "4", 0, 30, "Band B");
    storeDevice("scale", "C4:00:00:00:01:03", "1", 0, 5, "Scale");
    storeDevice("band-a", "C4:00:00:00:01:01", "4", 0, 10, "Band A");
    storeDevice("band-active", "C4:00:00:00:01:04", "4", 1, 40, "Band Active");
    storeDevice("bp", "C4:00:00:00:01:05", "8", 0, 1, "Monitor");
    storeDevice("band-c", "C4:00:00:00:01:06", "4", 0, 20, "Band C");
    auto list = openList();

    const auto& sections = list->devices();
    ASSERT_EQ(sections.size(), 5u);
    // The active wristband leads although it was created last, at 40. The others follow by
    // creation, oldest first: 10, 20, 30. Types \"4\", \"1\" and \"8\" land in sections 0, 1 and
    // 2.
    EXPECT_EQ(ids(sections[0]), (std::vector<std::string> { "band-active", "band-a", "band-c", "band-b" }));
    EXPECT_EQ(ids(sections[1]), std::vector<std::string> { "scale" });
    EXPECT_EQ(ids(sections[2]), std::vector<std::string> { "bp" });
    EXPECT_TRUE(sections[3].empty());
    EXPECT_TRUE(sections[4].empty());
    EXPECT_FALSE(list->tableView()->isHidden());
    EXPECT_TRUE(list->noDataLabel()->isHidden());

    auto active = cellAt(*list, 0, 0);
    auto inactive = cellAt(*list, 0, 1);
    ASSERT_TRUE(active && inactive);
    EXPECT_EQ(active->deviceNameLabel()->text(), "Band Active");
    EXPECT_TRUE(active->reconnectButton()->isHidden());
    EXPECT_FALSE(inactive->reconnectButton()->isHidden());
    EXPECT_EQ(active->connectLabel()->text(), "蓝牙未连接");
    // An inactive wristband says that it is not enabled, not that it is unconnected, and it is the
    // one that offers the button.
    EXPECT_EQ(inactive->connectLabel()->text(), "蓝牙未启用");
    EXPECT_TRUE(active->electricityLabel()->isHidden()) << "not connected";
    auto scale = cellAt(*list, 1, 0);
    ASSERT_TRUE(scale);
    // The scale is stored with isActive 0 as well, yet it shows the plain connection text and no
    // button, unlike the inactive wristband.
    EXPECT_EQ(scale->connectLabel()->text(), "蓝牙未连接");
    EXPECT_TRUE(scale->reconnectButton()->isHidden());
    EXPECT_DOUBLE_EQ(list->tableView()->rectForRowAtIndexPath({ 0, 0 }).size.height, 92);
    EXPECT_DOUBLE_EQ(active->iconImageView()->frame().size.width, 48);
    render("device-list");

    // A row opens the detail screen of its device.
    ASSERT_TRUE(TouchInjector::tapView(*scale));
    run(0.6);
    auto detail = dynamic_cast<JXBaseDeviceInfoViewController*>(top());
    ASSERT_TRUE(detail);
    // The scale is not the first device in the list, so a row that opened the wrong device would
    // be noticed.
    EXPECT_EQ(detail->device()->id(), "scale");
}

// A name longer than the row stays before the arrow on every phone, in every state of a row:
// cut at its end, in the same font as its neighbours. The arrow keeps its picture's size and the activate button, on the
// line below, a fingertip's size before the arrow.
TEST_F(DeviceListScreen, LongNamesStopBeforeTheArrow)
{
    // By active flag and creation, section 0 becomes \"long\", \"short\", \"long-inactive\", and
    // the monitor is alone in section 2. The index paths in the loop and the short name read at
    // row 1 rely on this.
    storeDevice("long", "C4:00:00:00:01:21", "4", 1, 10, "Korvane手环Rondel HR 2 Pro Max with a rather long name");
    storeDevice("short", "C4:00:00:00:01:22", "4", 0, 20, "QV657-B");
    storeDevice("long-inactive", "C4:00:00:00:01:23", "4", 0, 30, "QV Rondel Plus HR Pro Max with a Long Name");
    storeDevice("long-monitor", "C4:00:00:00:01:24", "8", 0, 40, "QV Blood Pressure Monitor B1 Professional");
    for (CGSize phone : { CGSizeMake(320, 568), CGSizeMake(375, 667), CGSizeMake(414, 896) }) {
        SCOPED_TRACE(sizeName(phone));
        useScreen(phone);
        // useScreen leaves an empty stack, so this becomes the root and the list is pushed above
        // it, as it would be in a host app.
        push(UIViewController::make());
        auto list = openList();
        for (NSIndexPath path : { NSIndexPath { 0, 0 }, NSIndexPath { 0, 1 }, NSIndexPath { 0, 2 }, NSIndexPath { 2, 0 } }) {
            auto cell = cellAt(*list, path.section, path.row);
            ASSERT_TRUE(cell);
            SCOPED_TRACE(cell->deviceNameLabel()->text().value_or(""));
            const CGRect name = cell->deviceNameLabel()->frame();
            const CGRect arrow = cell->rightArrowImageView()->frame();
            EXPECT_LE(CGRectGetMaxX(name), arrow.origin.x - 10);
            EXPECT_EQ(cell->deviceNameLabel()->numberOfLines(), 1);
            // Asks for the font used in drawing, so a label that shrank its text to fit would fail
            // here even though its set font is still 18.
            EXPECT_DOUBLE_EQ(cell->deviceNameLabel()->fontForDrawing()->pointSize(), 18);
            EXPECT_EQ(cell->deviceNameLabel()->lineBreakMode(), NSLineBreakMode::ByTruncatingTail);
            EXPECT_EQ(arrow.size, cell->rightArrowImageView()->image()->size());
            EXPECT_DOUBLE_EQ(CGRectGetMaxX(arrow), cell->contentView()->bounds().size.width - 15);
            const auto& button = *cell->reconnectButton();
            // Rows without a visible button, such as the active wristband's, have no button
            // geometry worth checking.
            if (button.isHidden())
                continue;
            EXPECT_GE(button.frame().size.width, 44);
            EXPECT_GE(button.frame().size.height, 44);
            EXPECT_LE(CGRectGetMaxX(button.frame()), arrow.origin.x);
            EXPECT_LE(CGRectGetMaxY(button.frame()), cell->contentView()->bounds().size.height);
            // The button is larger than its title, so the title is measured by itself, converted
            // to the content view's coordinates. It has to start 13 after the connection text,
            // give or take half a point.
            EXPECT_NEAR(CGRectGetMinX(button.titleLabel()->convertRectToView(button.titleLabel()->bounds(), cell->contentView().get())),
                CGRectGetMaxX(cell->connectLabel()->frame()) + 13, 0.5)
                << "the title keeps its place after the connection text";
        }
        const auto& shortName = *cellAt(*list, 0, 1)->deviceNameLabel();
        EXPECT_NEAR(shortName.frame().size.width, shortName.intrinsicContentSize().width, 0.01) << "a short name keeps its size";
        render("device-list-long-name-" + sizeName(phone));
    }
}

TEST_F(DeviceListScreen, ConnectedActiveWristbandShowsItsBattery)
{
    auto deviceId = boundDevice("C4:00:00:00:02:01", "4", "QV657-B");
    // A Bluetooth wristband.
    store().deviceWithId(deviceId)->setCommunicationType(4);
    hub->saveDataBase();
    JXVirtualDeviceConfig config;
    config.deviceType = 1;
    config.mac = "C4:00:00:00:02:01";
    config.modelName = "QV657-B";
    config.deviceId = deviceId;
    config.batteryPercentage = 55;
    // Shares its MAC with the bound device, so the connection made below belongs to the row under
    // test.
    ASSERT_TRUE(JXSimulator::addDevice(config));
    hub->resetActiveDevice();
    auto list = openList();
    // Called with the list already open, so the connection reaches a screen that is showing and
    // has to refresh itself.
    hub->jxDeviceManager()->setDevices(Value::array({ { { "macString", config.mac }, { "deviceType", 1 } } }));
    // The connection callback rebuilds the list.
    ASSERT_TRUE(settle([&] {
        // Looked up anew on each try, since a rebuild may put another cell in this place. The
        // battery label must be visible too, because the connection text alone does not show that
        // the charge has arrived.
        auto cell = cellAt(*list, 0, 0);
        return cell && cell->connectLabel()->text() == "蓝牙已连接" && !cell->electricityLabel()->isHidden();
    }));
    auto cell = cellAt(*list, 0, 0);
    EXPECT_EQ(cell->electricityLabel()->text(), "55%");
    // The pictures go in steps: a charge of 55 percent shows the one named 75.
    EXPECT_EQ(cell->electricityIconImageView()->image(), qv_bluetoothUIImage("DB_icon_battery_75"));
    EXPECT_EQ(cell->typeImageView()->image(), qv_bluetoothUIImage("home_page_bluetooth"));
    render("device-list-connected");

    // The charge stays at 55 and only the last argument changes, yet the charging text takes the
    // place of the percentage.
    JXSimulator::setBattery(config.mac, 55, true);
    ASSERT_TRUE(settle([&] { return cellAt(*list, 0, 0)->electricityLabel()->text() == "充电中..."; }));
    EXPECT_EQ(cellAt(*list, 0, 0)->electricityIconImageView()->image(), qv_bluetoothUIImage("DB_icon_power_charging"));

    JXSimulator::disconnect(config.mac);
    ASSERT_TRUE(settle([&] { return cellAt(*list, 0, 0)->connectLabel()->text() == "蓝牙未连接"; }));
    EXPECT_TRUE(cellAt(*list, 0, 0)->electricityLabel()->isHidden());
}

TEST_F(DeviceListScreen, EnablingMakesAWristbandTheActiveOne)
{
    auto first = boundDevice("C4:00:00:00:03:01", "4", "QV657-B");
    auto second = boundDevice("C4:00:00:00:03:02", "4", "QV657-B");
    std::optional<int> chosen;
    // This first activation already counts as one recorded request, which matters for the total
    // further down.
    hub->setActiveDevice(first, [&](int code, const std::string&) { chosen = code; });
    ASSERT_TRUE(settle([&] { return chosen.has_value(); }));
    auto list = openList();
    // An ASSERT, because the taps below go to row 1 and would hit the wrong device in any other
    // order.
    ASSERT_EQ(ids(list->devices()[0]), (std::vector<std::string> { first, second }));

    // Refused by the server: the message, and nothing moves.
    server.faults().set("QVSetActiveDevice", fault(Fault::Kind::Code, 500, "设置失败了"));
    auto cell = cellAt(*list, 0, 1);
    ASSERT_TRUE(cell);
    ASSERT_TRUE(TouchInjector::tapView(*cell->reconnectButton()));
    ASSERT_TRUE(settle([&] { return showsText(*list->view(), "设置失败了"); }));
    EXPECT_EQ(ids(list->devices()[0]), (std::vector<std::string> { first, second }));
    // Without this the second tap would be refused as well.
    server.faults().clear("QVSetActiveDevice");
    // The hint covers the screen until it has faded out.
    run(2.5);

    // A fingertip a little below the short title still meets the button.
    const auto& button = *cellAt(*list, 0, 1)->reconnectButton();
    // Converted to window coordinates, as the tap is aimed at a point of the window. Eight points
    // under the title's lower edge lies outside the text but should still be inside the button's
    // larger area.
    CGRect title = button.titleLabel()->convertRectToView(button.titleLabel()->bounds(), window.get());
    ASSERT_TRUE(TouchInjector::tapAtPoint(CGPointMake(CGRectGetMidX(title), CGRectGetMaxY(title) + 8)));
    // Three requests: the activation during setup, the refused tap and this one. A refused request
    // is recorded too.
    ASSERT_TRUE(settle([&] { return recorded("QVSetActiveDevice").size() == 3; }));
    // Activation moves the second wristband to the front, and the rows then swap their buttons:
    // the new first row loses it and the old active one gets it back.
    ASSERT_TRUE(settle([&] { return ids(list->devices()[0]).front() == second; }, 3)) << ids(list->devices()[0])[0] << " " << second;
    EXPECT_TRUE(cellAt(*list, 0, 0)->reconnectButton()->isHidden());
    EXPECT_FALSE(cellAt(*list, 0, 1)->reconnectButton()->isHidden());
    // A missing record turns into an empty object, so the check below fails with a readable dump
    // instead of reading an empty optional. The flag counts as set whether it is stored as 1 or as
    // true.
    auto ext = server.store().ext(second, userId).value_or(nlohmann::json::object());
    EXPECT_TRUE(ext.value("isActive", 0) == 1 || ext.value("isActive", false) == true) << ext.dump();
}

} // namespace
