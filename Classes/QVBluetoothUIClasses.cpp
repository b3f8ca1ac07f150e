#include "QVBluetoothUIClasses.h"

#include "QVAuthorization/QVAuthorizationClasses.h"
#include "QVDeviceManager/QVDeviceManagerClasses.h"

void registerQVBluetoothUIClasses()
{
    static const bool registered = [] {
        registerQVAuthorizationClasses();
        registerQVDeviceManagerClasses();
        return true;
    }();
    (void)registered;
}
