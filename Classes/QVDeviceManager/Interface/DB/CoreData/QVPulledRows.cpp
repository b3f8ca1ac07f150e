#include "QVDeviceManager/Interface/DB/CoreData/QVPulledRows.h"

#include "QVDeviceManager/Interface/DB/CoreData/QVLocalDataHelper.h"
#include "QVDeviceManager/Interface/DB/CoreData/QVServerRows.h"

namespace {

void storeSetting(QVLocalDataHelper& helper, const Value& pulled)
{
    Value setting = QVServerRows::rowFromServer(pulled, false);
    const Value& isDelete = valueForKey(setting, "isDelete");
    auto rows = helper.deviceSettingWithDeviceId(stringValue(valueForKey(setting, "deviceId")), stringValue(valueForKey(setting, "settingClass")));
    if (rows.empty()) {
        if (auto row = helper.DeviceSettingWithDictionary(setting)) {
            row->setValueForKey("isDelete", isDelete);
            row->setSyncFlag(1);
        }
        return;
    }
    auto& row = rows.front();
    row->setSettingTime(integerValue(valueForKey(setting, "settingTime")));
    row->setContent(stringForKey(setting, "content"));
    row->setValueForKey("isDelete", isDelete);
    row->setCreated(integerValue(valueForKey(setting, "created")));
    row->setSyncFlag(1);
    row->setUpdated(integerValue(valueForKey(setting, "updated")));
}

} // namespace

void QVPulledRows::store(QVLocalDataHelper& helper, const Value& data)
{
    helper.dataManager().performBatch([&] {
        for (const Value& device : QVServerRows::listOf(valueForKey(data, "devices")))
            helper.DeviceWithDictionary(QVServerRows::deviceFromServer(device));
        for (const Value& user : QVServerRows::listOf(valueForKey(data, "deviceUsers")))
            helper.deviceUserWithDictionary(QVServerRows::rowFromServer(user, true));
        for (const Value& setting : QVServerRows::listOf(valueForKey(data, "deviceSettings")))
            storeSetting(helper, setting);
        // Status rows are the server's too: stored as synced, like the devices.
        for (const Value& status : QVServerRows::listOf(valueForKey(data, "deviceStatus")))
            helper.DeviceStatusWithDictionary(QVServerRows::rowFromServer(status, true));
    });
}
