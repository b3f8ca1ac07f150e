/*
 * Registers NSManagedObject from a static's initialiser, which the language runs once even when
 * threads race.
 */
#include "coredata/CoreDataClasses.h"

#include "coredata/NSManagedObject.h"
#include "runtime/ClassRegistry.h"

void registerCoreDataClasses()
{
    static const bool registered = [] {
        ClassRegistry::registerClass<NSManagedObject>("NSManagedObject");
        return true;
    }();
    (void)registered;
}
