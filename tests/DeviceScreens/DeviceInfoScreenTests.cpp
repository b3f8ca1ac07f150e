/*
 * Drives the device detail screen and a setting screen from a finger tap or a call to the result,
 * against a simulated server and simulated devices on virtual time. A test binds a device, looks
 * it up in the hub, pushes a screen for it, and then compares rows, messages, the navigation stack
 * and the recorded requests. Taps name rows by position, so they depend on the row order that the
 * first test fixes for each kind of device. The setting screen is watched through a subclass that
 * collects its results. The closing test needs no server or window and reads a bare screen's
 * lists.
 */
#include "DeviceScreenFixture.h"

#include "BaseView/JXSettingTableViewCell.h"
#include "BaseViewController/JXDeviceManagerViewController.h"
#include "DeviceInfo/JXBaseDeviceInfoViewController.h"
#include "JXBluetooth/JXK7SettingTimeModeData.h"
#include "uikit/UILabel.h"
#include "uikit/UITableView.h"

#include <functional>

namespace {

class DeviceInfoScreen : public DeviceScreenTest {
protected:
    // Bind the device first: hubDevice gives null for an unknown id, and the expectation notes
    // that without stopping the test. The plain controller goes underneath so that the detail
    // screen has something to return to when it leaves.
    std::shared_ptr<JXBaseDeviceInfoViewController> openDetail(const std::string& deviceId)
    {
        auto detail = std::make_shared<JXBaseDeviceInfoViewController>();
        detail->setDevice(hubDevice(deviceId));
        EXPECT_TRUE(detail->device());
        push(UIViewController::make());
        push(detail);
        return detail;
    }

    // The ASSERT ends this helper, not the calling test, so after a missed tap the test runs on
    // and the row number in the message tells which one failed.
    void tapRow(JXBaseDeviceInfoViewController& detail, long row)
    {
        ASSERT_TRUE(finger().tapRow(*detail.tableView(), { 0, row })) << row;
        run(0.5);
    }
};

TEST_F(DeviceInfoScreen, RowsFollowTheDeviceKind)
{
    struct Case {
        const char* mac;
        const char* productType;
        const char* model;
        std::vector<std::int32_t> codes;
    };
    // The codes are the expected setType values from top to bottom. The list lengths, 18, 7 and 5,
    // also pick the extra checks further down, so adding a row to a case without changing those
    // numbers there silently skips its title checks and its picture.
    const Case cases[] = {
        { "C4:00:00:00:00:11", "4", "QV657-B", { 0, 1, 2, 161, 165, 163, 168, 118, 182, 119, 179, 125, 121, 122, 126, 120, 3, 4 } },
        { "C4:00:00:00:00:12", "1", "QV318-C", { 0, 1, 2, 1048576, 4100, 3, 4 } },
        { "C4:00:00:00:00:13", "8", "QVBP-1", { 0, 1, 2, 3, 4 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.productType);
        auto detail = openDetail(boundDevice(c.mac, c.productType, c.model));
        EXPECT_EQ(top(), detail.get());
        EXPECT_EQ(detail->title(), "设备详情");
        const auto& rows = detail->dataSourceAry();
        std::vector<std::int32_t> codes;
        for (const auto& row : rows)
            codes.push_back(row->setType);
        EXPECT_EQ(codes, c.codes);
        EXPECT_EQ(rows[1]->subStr, c.mac);
        EXPECT_EQ(rows[0]->subStr, detail->device()->name());
        // The version stands second to last whatever the kind: index 16 of 18, 5 of 7 or 3 of 5. A
        // device without a version must show empty text here.
        EXPECT_EQ(rows[rows.size() - 2]->subStr, detail->device()->softwareVersion().value_or(""));
        // No setting row stands without a title; the scale's take the texts of unit and Wi-Fi.
        for (const auto& row : rows) {
            if (row->cellStyle == JXBaseSetCellStyle::TitleValueArrow) {
                EXPECT_FALSE(row->titleStr.empty()) << row->setType;
            }
        }
        if (c.codes.size() == 7) {
            EXPECT_EQ(rows[3]->titleStr, "WIFI");
            EXPECT_EQ(rows[4]->titleStr, "单位");
        }
        auto& table = *detail->tableView();
        EXPECT_EQ(table.numberOfRowsInSection(0), static_cast<long>(c.codes.size()));
        EXPECT_DOUBLE_EQ(table.rectForRowAtIndexPath({ 0, 0 }).size.height, 50);
        // The last row, code 4, is twice as high as the first one.
        EXPECT_DOUBLE_EQ(table.rectForRowAtIndexPath({ 0, static_cast<long>(c.codes.size()) - 1 }).size.height, 100);
        if (c.codes.size() == 18) {
            EXPECT_EQ(rows[3]->titleStr, "表盘样式");
            EXPECT_EQ(rows[15]->titleStr, "单位");
            render("device-detail-wristband");
        } else if (c.codes.size() == 7) {
            render("device-detail-scale");
        }
        // Leaves just the root, so the next case adds its two screens to a stack of one instead of
        // piling onto the last detail screen.
        navigation->popToRootViewControllerAnimated(false);
        run(0.5);
    }
}

TEST_F(DeviceInfoScreen, RowsWithoutAScreenOpenNothing)
{
    // This kind has seven rows. Row 6 is left out below because it is the unbind row, whose tap
    // sends the request that the last check expects to be absent.
    auto scale = openDetail(boundDevice("C4:00:00:00:00:21", "1", "QV318-C"));
    // Name, MAC, serial number, both scale settings and the firmware row.
    for (long row : { 0L, 1L, 2L, 3L, 4L, 5L }) {
        SCOPED_TRACE(row);
        tapRow(*scale, row);
        EXPECT_EQ(top(), scale.get());
    }
    EXPECT_TRUE(recorded("QVUnBindingDeviceByDeviceId").empty());
}

// "固件升级" shows the version and nothing more: the host opens the upgrade, not this row.
TEST_F(DeviceInfoScreen, TheFirmwareRowChangesNothing)
{
    auto detail = openDetail(boundDevice("C4:00:00:00:00:22", "4", "QV657-B"));
    const auto& rows = detail->dataSourceAry();
    // The tap below uses the bare number 16, so a changed row order has to stop the test here
    // rather than tap some other row.
    ASSERT_EQ(rows[16]->setType, JXBaseDeviceInfoViewController::kFirmwareRow);
    // The stack is copied, not referenced, so the later comparison is with the state before the
    // tap.
    const auto stack = navigation->viewControllers();
    const auto subviews = detail->view()->subviews().size();
    tapRow(*detail, 16);
    // Counted once soon after the tap and again two seconds later, to catch both a view that
    // appears briefly and one that comes late.
    EXPECT_EQ(detail->view()->subviews().size(), subviews) << "no spinner, no hint";
    run(2);
    EXPECT_EQ(navigation->viewControllers(), stack);
    EXPECT_EQ(detail->view()->subviews().size(), subviews);
    EXPECT_EQ(detail->presentedViewController(), nullptr);
    EXPECT_TRUE(recorded("QVGetLastFirmware").empty()) << "no firmware check";
    EXPECT_EQ(rows[16]->subStr, detail->device()->softwareVersion().value_or(""));
}

TEST_F(DeviceInfoScreen, UnbindShowsTheServersMessageAndLeaves)
{
    auto deviceId = boundDevice("C4:00:00:00:00:31", "1", "QV318-C");
    auto detail = openDetail(deviceId);
    // Row 6 is the last of this kind's seven rows, the one that unbinds.
    tapRow(*detail, 6);
    // The test still holds the detail screen, so its address cannot be taken by a new one and the
    // pointer comparison is reliable.
    ASSERT_TRUE(settle([&] { return top() != detail.get(); }));
    ASSERT_EQ(recorded("QVUnBindingDeviceByDeviceId").size(), 1u);
    // The binding has to be gone on both sides: from the server's store and from the hub's list of
    // bound devices.
    EXPECT_FALSE(server.store().ext(deviceId, userId));
    EXPECT_EQ(hubDevice(deviceId), nullptr);
}

TEST_F(DeviceInfoScreen, RefusedUnbindStaysWithTheMessage)
{
    auto deviceId = boundDevice("C4:00:00:00:00:41", "4", "QV657-B");
    auto detail = openDetail(deviceId);
    // Set after boundDevice and openDetail, and for this one request, so the binding itself
    // succeeds and just the unbinding is refused.
    server.faults().set("QVUnBindingDeviceByDeviceId", fault(Fault::Kind::Code, 500, "服务器开小差了"));
    tapRow(*detail, 17);
    ASSERT_TRUE(settle([&] { return showsText(*detail->view(), "服务器开小差了"); }));
    render("device-detail-unbind-refused");
    // The message leaves by itself after a while, but the screen and the server's binding stay.
    run(1.6);
    EXPECT_FALSE(showsText(*detail->view(), "服务器开小差了"));
    EXPECT_EQ(top(), detail.get());
    EXPECT_TRUE(server.store().ext(deviceId, userId));
}

TEST_F(DeviceInfoScreen, SendingShowsTheResultAndCallsTheHook)
{
    // Overrides the result hook with a list, so the tests below can check how many results came
    // and in what order.
    class Probe : public JXDeviceManagerViewController {
    public:
        void updateUIWithResult(JXWriteResult result) override { results.push_back(result); }
        std::vector<JXWriteResult> results;
    };
    auto deviceId = boundDevice("C4:00:00:00:00:51", "4", "QV657-B");
    // The simulated device has the same MAC as the bound one, which is also the key for reading
    // back what was written to it. The lambda is called on the spot to build the configuration
    // inside the assertion.
    ASSERT_TRUE(JXSimulator::addDevice([] {
        JXVirtualDeviceConfig config;
        config.deviceType = 1;
        config.mac = "C4:00:00:00:00:51";
        config.modelName = "QV657-B";
        return config;
    }()));
    auto probe = std::make_shared<Probe>();
    probe->setDevice(hubDevice(deviceId));
    // The type decides which setting settingData makes up when nothing is stored; a code without a
    // setting class yields none, as the last test shows.
    probe->setSettingType(JXK7SettingTimeModeData::kSettingType);
    push(probe);

    // Nothing stored: a fresh default each time.
    auto first = probe->settingData();
    auto second = probe->settingData();
    ASSERT_TRUE(std::holds_alternative<QVSettingUtil::Setting>(first));
    // Both results are still held, so unequal pointers prove two separate objects.
    EXPECT_NE(std::get<QVSettingUtil::Setting>(first), std::get<QVSettingUtil::Setting>(second));

    // Something that is no setting: "设置失败" and 10, without touching the device.
    probe->sendData(std::make_shared<NSObject>());
    EXPECT_TRUE(probe->results.empty()) << "the result comes in a later turn";
    ASSERT_TRUE(settle([&] { return !probe->results.empty(); }));
    EXPECT_EQ(probe->results, std::vector<JXWriteResult> { JXWriteResult::NotASetting });
    EXPECT_TRUE(showsText(*probe->view(), "设置失败"));
    EXPECT_TRUE(JXSimulator::writtenSettings("C4:00:00:00:00:51").empty());
    run(1.1);
    EXPECT_FALSE(showsText(*probe->view(), "设置失败"));

    // sendData is given a plain NSObject, so the setting is cast out of the variant first. The
    // assertion keeps a failed cast from being sent as null.
    auto setting = std::dynamic_pointer_cast<NSObject>(std::get<QVSettingUtil::Setting>(first));
    ASSERT_TRUE(setting);
    probe->sendData(setting);
    // The failure is still in the list as its first entry, so the success makes two.
    ASSERT_TRUE(settle([&] { return probe->results.size() == 2; }));
    EXPECT_EQ(probe->results.back(), JXWriteResult::Success);
    EXPECT_TRUE(showsText(*probe->view(), "设置成功"));
    EXPECT_EQ(JXSimulator::writtenSettings("C4:00:00:00:00:51").size(), 1u);

    // A screen gone before the answer hears nothing.
    probe->sendData(setting);
    // The navigation stack and the local pointer are the owners seen here. Both are dropped right
    // after sending, and if the weak pointer still locks six virtual seconds later, something in
    // the pending write is keeping the screen alive.
    std::weak_ptr<Probe> gone = probe;
    navigation->setViewControllers({ UIViewController::make() }, false);
    probe.reset();
    run(6);
    EXPECT_TRUE(gone.expired());

    EXPECT_EQ(JXDeviceManagerViewController().hours().size(), 24u);
}

TEST(DeviceManagerScreen, HoursAndMinutesHaveNoLeadingZeros)
{
    JXDeviceManagerViewController screen;
    const auto& hours = screen.hours();
    ASSERT_EQ(hours.size(), 24u);
    EXPECT_EQ(hours.front(), "0");
    EXPECT_EQ(hours[7], "7");
    EXPECT_EQ(hours.back(), "23");
    // The same address on a second call means the list is handed out by reference and not rebuilt,
    // so a reference taken earlier stays usable while the screen lives.
    EXPECT_EQ(&screen.hours(), &hours);
    ASSERT_EQ(screen.minutes().size(), 60u);
    EXPECT_EQ(screen.minutes()[5], "5");
    EXPECT_EQ(screen.minutes().back(), "59");
    // No setting class for the code: no default either.
    screen.setSettingType(4);
    EXPECT_EQ(screen.defaultData(), nullptr);
    // The empty alternative stands for no data. Callers must test for it, because std::get for the
    // setting would throw.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(screen.settingData()));
}

} // namespace
