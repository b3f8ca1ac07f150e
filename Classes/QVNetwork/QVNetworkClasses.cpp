/*
 * Registers the reply classes under the names used to look them up.
 */
#include "QVNetwork/QVNetworkClasses.h"

#include "QVNetwork/QVBaseResponse.h"
#include "QVNetwork/QVDMJsonResponse.h"
#include "QVNetwork/QVJSonResponse.h"
#include "runtime/ClassRegistry.h"

void registerQVNetworkClasses()
{
    // A function-local static is initialized once, even when several threads arrive together;
    // later calls do nothing.
    static const bool registered = [] {
        ClassRegistry::registerClass<QVBaseResponse>("QVBaseResponse");
        ClassRegistry::registerClass<QVJSonResponse>("QVJSonResponse");
        ClassRegistry::registerClass<QVDMJsonResponse>("QVDMJsonResponse");
        return true;
    }();
    (void)registered;
}
