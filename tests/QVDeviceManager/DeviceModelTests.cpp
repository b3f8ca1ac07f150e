/*
 * Checks what a device row derives from its stored fields, and how the info for an id application
 * describes itself. Rows are made through the local data helper on a database opened for each test
 * and cleaned up after it, so setDataBase has to come before the first row.
 */
#include "QVDeviceManager/Interface/DB/CoreData/QVLocalDataHelper.h"
#include "QVDeviceManager/Interface/Model/QVEApplyDeviceIdInfo.h"

#include <gtest/gtest.h>

namespace {

class DeviceRowTest : public testing::Test {
protected:
    void SetUp() override { CoreDataManager::sharedManager().setDataBase("9"); }
    void TearDown() override { CoreDataManager::sharedManager().cleanUp(); }

    std::shared_ptr<Device> row(Value fields)
    {
        static int next = 0;
        // The counter runs on across tests, so no two rows made here share an id.
        fields["id"] = "d" + std::to_string(++next);
        return QVLocalDataHelper::shareInstance().DeviceWithDictionary(fields);
    }
};

}

TEST_F(DeviceRowTest, DeviceTypeFromProductTypeCode)
{
    // Codes 12, 13 and 15 give 0 like text, empty and null, while 14 gives 12.
    const std::pair<Value, int> cases[] = {
        { "5", 5 }, { "1", 1 }, { "11", 11 }, { "12", 0 }, { "13", 0 }, { "14", 12 }, { "15", 0 }, { "abc", 0 }, { "", 0 }, { nullptr, 0 },
    };
    for (const auto& [code, expected] : cases)
        EXPECT_EQ(row({ { "productTypeCode", code } })->deviceType(), expected) << code;
}

TEST_F(DeviceRowTest, DialPropertiesKeepDialRecordsSortedByStyle)
{
    auto dial = [](int style) { return "{\"url\":\"u" + std::to_string(style) + "\",\"name\":\"n\",\"style\":" + std::to_string(style) + "}"; };
    Value records = Value::array({
        { { "key", 1 }, { "value", dial(3) } },
        { { "key", 2 }, { "value", dial(0) } },
        { { "key", 1 }, { "value", dial(1) } },
        { { "key", 1 }, { "value", "not json" } },
        { { "key", 1 }, { "value", dial(2) } },
    });
    // Key 2 and the unreadable value drop out; styles 3, 1, 2 come back as 1, 2, 3.
    auto dials = row({ { "productProperties", records } })->getDialProperties();
    ASSERT_EQ(dials.size(), 3u);
    EXPECT_EQ(dials[0].style, 1);
    EXPECT_EQ(dials[1].style, 2);
    EXPECT_EQ(dials[2].style, 3);
    EXPECT_EQ(dials[2].url, "u3");

    EXPECT_TRUE(row({ { "productProperties", "" } })->getDialProperties().empty());
    EXPECT_TRUE(row({ { "productProperties", "{oops" } })->getDialProperties().empty());
}

TEST_F(DeviceRowTest, SimpleNameFallsBackToName)
{
    EXPECT_EQ(row({ { "simpleName", "" } })->getSimpleNameStr(), "");
    EXPECT_EQ(row({ { "simpleName", "" }, { "name", "Band" } })->getSimpleNameStr(), "Band");
    EXPECT_EQ(row({ { "simpleName", "B" }, { "name", "Band" } })->getSimpleNameStr(), "B");
}

TEST(QVEApplyDeviceIdInfo, DescriptionListsOnlySetFields)
{
    QVEApplyDeviceIdInfo info;
    info.mac = "AA:BB";
    // communicationType appears as 0 although the test did not set it; empty texts are left out.
    EXPECT_EQ(info.description(), "{\n    communicationType = 0;\n    mac = \"AA:BB\";\n}");
}
