/*
 * Guards the setting catalog: no code has two rows, a look-up by code returns that very row, and
 * each code up to kScaleUnitSetting that has a setting class also has a row with a storage name.
 */
#include "JXBluetooth/JXDeviceSettingClass.h"
#include "QVDeviceManager/Interface/DB/QVSettingCatalog.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(SettingCatalog, EveryCodeHasOneRowAndEverySettingClassIsStored)
{
    std::set<unsigned> codes;
    for (const auto& entry : QVSettingCatalog::entries()) {
        EXPECT_TRUE(codes.insert(entry.code).second) << "a second row for " << entry.code << " is never found";
        EXPECT_EQ(QVSettingCatalog::entryWithType(entry.code), &entry) << entry.code;
    }
    // A setting the framework can send but the store has no name for would be lost once accepted.
    for (unsigned code = 0; code <= QVSettingCatalog::kScaleUnitSetting; ++code) {
        if (!jx_deviceSettingClass(code))
            continue;
        const auto* entry = QVSettingCatalog::entryWithType(code);
        ASSERT_NE(entry, nullptr) << code;
        EXPECT_FALSE(entry->storageName.empty()) << code;
    }
}

TEST(SettingCatalog, ScreenTitles)
{
    // The last row is 2^32 + 120, which must not be cut to 120 and given its title. Codes without
    // a screen title give an empty text.
    const struct {
        unsigned long code;
        const char* title;
    } cases[] = {
        { 120, "单位设置" }, { 163, "事件提醒" }, { 172, "泳池长度" }, { 113, "心率区间" }, { 179, "勿扰模式" },
        { 166, "" }, { 4100, "" }, { 162, "" }, { 4294967296ul + 120, "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(QVSettingCatalog::screenTitleWithType(c.code), c.title) << c.code;
}

} // namespace
