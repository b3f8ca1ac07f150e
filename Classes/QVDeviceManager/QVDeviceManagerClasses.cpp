/*
 * Fills the class registry that maps names to C++ classes, then prepares the model descriptions of
 * the measurement records. The libraries come first, then five store entities, then nine record
 * classes. All of it runs inside the initialiser of one local static, so later calls do nothing.
 */
#include "QVDeviceManager/QVDeviceManagerClasses.h"

#include "JXBluetooth/JXBluetoothClasses.h"
#include "QVDeviceManager/Interface/DB/CoreData/AlarmData.h"
#include "QVDeviceManager/Interface/DB/CoreData/Device.h"
#include "QVDeviceManager/Interface/DB/CoreData/DeviceSetting.h"
#include "QVDeviceManager/Interface/DB/CoreData/DeviceStatus.h"
#include "QVDeviceManager/Interface/DB/CoreData/DeviceUser.h"
#include "QVDeviceManager/Interface/Model/Measurement/QVReceiveData.h"
#include "QVNetwork/QVNetworkClasses.h"
#include "YYModel/NSObject+YYModel.h"
#include "coredata/CoreDataClasses.h"
#include "runtime/ClassRegistry.h"

void registerQVDeviceManagerClasses()
{
    // The language lets one thread run this initialiser while others wait, so a caller returns
    // only once everything is registered. Nothing called inside may call this function again,
    // since re-entering the initialisation of a local static is undefined.
    static const bool registered = [] {
        registerCoreDataClasses();
        registerJXBluetoothClasses();
        registerQVNetworkClasses();
        // The string is the name the class is registered under and has to stay in step with the
        // names used for lookup.
        ClassRegistry::registerClass<AlarmData>("AlarmData");
        ClassRegistry::registerClass<Device>("Device");
        ClassRegistry::registerClass<DeviceSetting>("DeviceSetting");
        ClassRegistry::registerClass<DeviceStatus>("DeviceStatus");
        ClassRegistry::registerClass<DeviceUser>("DeviceUser");
        ClassRegistry::registerClass<QVReceiveData>("QVReceiveData");
        ClassRegistry::registerClass<WalkingData>("WalkingData");
        ClassRegistry::registerClass<SleepingData>("SleepingData");
        ClassRegistry::registerClass<HeartRateData>("HeartRateData");
        ClassRegistry::registerClass<QVBaseSportData>("QVBaseSportData");
        ClassRegistry::registerClass<RunningCaloriesData>("RunningCaloriesData");
        ClassRegistry::registerClass<WeightData>("WeightData");
        ClassRegistry::registerClass<QVBloodPressureData>("QVBloodPressureData");
        ClassRegistry::registerClass<SportStateData>("SportStateData");
        // Records are written and read through their base class, so their descriptions are made here.
        YYModelClass<QVReceiveData>::shared();
        // A record class added to the registrations above needs its line here too.
        YYModelClass<WalkingData>::shared();
        YYModelClass<SleepingData>::shared();
        YYModelClass<HeartRateData>::shared();
        YYModelClass<QVBaseSportData>::shared();
        YYModelClass<RunningCaloriesData>::shared();
        YYModelClass<WeightData>::shared();
        YYModelClass<QVBloodPressureData>::shared();
        YYModelClass<SportStateData>::shared();
        // The value carries no meaning; the static just needs something to hold.
        return true;
    }();
    (void)registered;
}
