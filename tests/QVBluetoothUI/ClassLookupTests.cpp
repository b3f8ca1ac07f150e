// This program references no class of the framework directly: whatever it finds by name, it
// finds because the framework registered it when it started.
#include "QVBluetoothUI.h"
#include "QVBluetoothUIConfig.h"

#include "foundation/NSPropertyListSerialization.h"
#include "runtime/ClassRegistry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

namespace {

void startFramework()
{
    QVBluetoothUI::initWithConfig(std::make_shared<QVBluetoothUIConfig>());
}

void expectMadeByName(const std::string& name)
{
    SCOPED_TRACE(name);
    const ClassInfo* info = NSClassFromString(name);
    ASSERT_NE(info, nullptr);
    std::shared_ptr<NSObject> object = info->make();
    ASSERT_TRUE(object);
    EXPECT_EQ(object->className(), name);
    EXPECT_TRUE(info->isInstance(*object));
}

}

TEST(FrameworkClassLookup, FindsEveryClassItMakesByName)
{
    startFramework();
    // Stored entities, measurement records read back from the queue, and the setting-data
    // classes that stored settings are read into.
    for (const char* name : {
             "Device", "DeviceUser", "DeviceSetting", "DeviceStatus", "AlarmData", "NSManagedObject",
             "QVReceiveData", "WalkingData", "SleepingData", "HeartRateData", "QVBaseSportData",
             "RunningCaloriesData", "WeightData", "QVBloodPressureData", "SportStateData",
             "JXK7SettingNoDisturbData", "JXK7SettingSedentaryReminderData", "JXK7SettingMessageReminderData",
             "JXK7SettingEventRemindData", "JXK7SettingWristHabitData", "JXK7SettingUnitData" })
        expectMadeByName(name);
}

// The screens, rows and views of the framework and its kit: the device list opens the add-device
// screen by name, the detail screen opens the setting screens by name, the alert looks up its
// physics and motion classes.
TEST(FrameworkClassLookup, FindsTheScreensAndViewsItShowsByName)
{
    startFramework();
    for (const char* name : {
             "QVWMyDeviceListViewController", "JXBaseDeviceInfoViewController", "QVWChooseActivetyDeviceViewController",
             "JXSearchBindContainerViewController",
             "JXHRReminderViewController", "JXNightModeViewController", "JXUnitViewController", "JXTimeFormatViewController",
             "JXWearingHabitsViewController", "JXScreenOrientationViewController", "JXScreenContentViewController",
             "JXDialSetViewController", "JXEventToRemindViewController", "JXDndModeViewController", "JXGoalSetViewController",
             "JXHeartRataWarningViewController", "JXLanguageSettingViewController", "JXSwimingViewController",
             "JXHrSectionViewController", "JXMessageToRemindViewController", "JXSportTypeViewController",
             "QVWSwipeButton", "QVWSwipeButtonsView", "QVWSwipeTableInputOverlay", "QVWSwipeAnimation",
             "QVWSwipeSettings", "QVWSwipeExpansionSettings", "QRCameraSwitchButton",
             "FYRCollectionViewWaterfallLayout", "FYRWaterFallCollectionViewGlobalViewLayoutAttributes",
             "UIVisualEffectView" })
        expectMadeByName(name);
    // Cells, the code reader and the alert's physics are made with their arguments, but are found
    // by name all the same.
    for (const char* name : {
             "JXBaseSetTableViewCell", "JXSettingTableViewCell", "JXInputStringTableViewCell",
             "QVWMineBraceletTableViewCell", "QVWSwipeTableCell", "QVWQRScanner", "QVWQRScannerViewController",
             "UIPushBehavior", "UIInterpolatingMotionEffect" }) {
        SCOPED_TRACE(name);
        const ClassInfo* info = NSClassFromString(name);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->name(), name);
    }
}

// Every reply class that the framework's request lists name is one it can make.
TEST(FrameworkClassLookup, FindsTheReplyClassOfEveryRequestList)
{
    startFramework();
    const char* sourceDir = std::getenv("QV_SOURCE_DIR");
    ASSERT_NE(sourceDir, nullptr);
    std::set<std::string> names;
    for (const char* list : {
             "/resources/QVDeviceManager.bundle/QVDeviceLogicManagerProtocols.plist",
             "/resources/QVAuthorization.bundle/Protocols/QVAuthorizationProtocols.plist",
             "/resources/QVBluetoothUI.bundle/QVBluetoothUIApi.plist" }) {
        std::optional<Value> entries = NSPropertyListSerialization::dictionaryWithContentsOfFile(std::string(sourceDir) + list);
        ASSERT_TRUE(entries) << list;
        for (const auto& [requestName, entry] : entries->items()) {
            if (std::optional<std::string> response = stringForKey(entry, "response"))
                names.insert(*response);
        }
    }
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names)
        expectMadeByName(name);
}

TEST(FrameworkClassLookup, UnknownNamesStayUnknown)
{
    startFramework();
    EXPECT_EQ(NSClassFromString("JXNoSuchSettingViewController"), nullptr);
    EXPECT_EQ(NSClassFromString("device"), nullptr);
}
