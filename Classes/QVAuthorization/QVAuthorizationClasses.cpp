/*
 * Relies on a function-local static, which C++ initializes once even when several threads arrive
 * together; the others wait until the registration is complete.
 */
#include "QVAuthorization/QVAuthorizationClasses.h"

#include "QVAuthorization/Framework/QVAccountAuthorizeResponse.h"
#include "QVNetwork/QVNetworkClasses.h"
#include "runtime/ClassRegistry.h"

void registerQVAuthorizationClasses()
{
    static const bool registered = [] {
        registerQVNetworkClasses();
        ClassRegistry::registerClass<QVAccountAuthorizeResponse>("QVAccountAuthorizeResponse");
        return true;
    }();
    (void)registered;
}
