/*
 * Runs the registrations of the login, device and binding parts behind one function-local static,
 * so repeated initWithConfig calls do nothing more here.
 */
#include "QVBluetoothUIClasses.h"

#include "DeviceBind/DeviceBindClasses.h"
#include "QVAuthorization/QVAuthorizationClasses.h"
#include "QVDeviceManager/QVDeviceManagerClasses.h"

void registerQVBluetoothUIClasses()
{
    static const bool registered = [] {
        registerQVAuthorizationClasses();
        registerQVDeviceManagerClasses();
        registerDeviceBindClasses();
        return true;
    }();
    (void)registered;
}
