/*
 * Puts the three settings-row cell classes into the class registry, after the Bluetooth kit's own
 * classes.
 */
#include "BaseView/BaseViewClasses.h"

#include "BaseView/JXBaseSetTableViewCell.h"
#include "BaseView/JXInputStringTableViewCell.h"
#include "BaseView/JXSettingTableViewCell.h"
#include "QVBluetoothUIKit/QVBluetoothUIKitClasses.h"
#include "runtime/ClassRegistry.h"

void registerBaseViewClasses()
{
    // The initializer of a function-local static runs once even when threads arrive together;
    // later calls find it done and register nothing twice.
    static const bool registered = [] {
        registerQVBluetoothUIKitClasses();
        ClassRegistry::registerClass<JXBaseSetTableViewCell>("JXBaseSetTableViewCell");
        ClassRegistry::registerClass<JXSettingTableViewCell>("JXSettingTableViewCell");
        ClassRegistry::registerClass<JXInputStringTableViewCell>("JXInputStringTableViewCell");
        return true;
    }();
    (void)registered;
}
