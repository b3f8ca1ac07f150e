# The device hub, its listeners, the log files and the shared data utilities.
list(APPEND QV_DEVICE_MANAGER_SOURCES
    Core/QVDeviceManager.cpp
    Core/QVDeviceManager+Device.cpp
    Core/QVDeviceManager+JXDevice.cpp
    Core/QVDeviceManager+Private.cpp
    Utils/JXLoganManager.cpp
    Utils/NSObject+JXMultiDelegate.cpp
    Utils/QVDataUtil.cpp
)
list(APPEND QV_DEVICE_MANAGER_LIBS imp_JXBluetooth imp_Logan cls_QVNetwork cls_QVBluetoothUIKitFoundation)
