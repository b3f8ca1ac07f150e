# The per-user store, device object and tables, device requests, binding and server sync.
list(APPEND QV_DEVICE_MANAGER_SOURCES
    ConstantConversion/QVDevice+QVWDeviceUtility.cpp
    ConstantConversion/QVDevice+Utility.cpp
    Core/QVDeviceManager+Bind.cpp
    Core/QVDeviceManager+Sync.cpp
    Interface/DB/CoreData/AlarmData.cpp
    Interface/DB/CoreData/CoreDataManager.cpp
    Interface/DB/CoreData/Device.cpp
    Interface/DB/CoreData/DeviceSetting.cpp
    Interface/DB/CoreData/DeviceStatus.cpp
    Interface/DB/CoreData/DeviceUser.cpp
    Interface/DB/CoreData/QVLocalDataHelper.cpp
    Interface/DB/CoreData/QVLocalDataHelper+AlarmData.cpp
    Interface/DB/CoreData/QVLocalDataHelper+Device.cpp
    Interface/DB/CoreData/QVLocalDataHelper+DeviceSetting.cpp
    Interface/DB/CoreData/QVLocalDataHelper+DeviceStatus.cpp
    Interface/DB/CoreData/QVLocalDataHelper+DeviceUser.cpp
    Interface/DB/CoreData/QVPulledRows.cpp
    Interface/DB/CoreData/QVServerRows.cpp
    Interface/DB/CoreData/QVSettingUtil.cpp
    Interface/Model/FactoryProducts.cpp
    Interface/Model/ProductProperties.cpp
    Interface/Model/QVDevice.cpp
    Interface/Model/QVEApplyDeviceIdInfo.cpp
    Interface/Model/QVEDeviceInfo.cpp
    Interface/Model/QVEDialProertyValue.cpp
    Interface/Model/QVEProductInfo.cpp
    Interface/Model/QVMacAddress.cpp
    Interface/Model/QVProductTypeCode.cpp
    Interface/Model/QVModelDescription.cpp
    Interface/Model/QVProductInfoPage.cpp
    NetworkRequest/DeviceManagerNetworkProtocols/QVUploadTimezone/QVUploadTimezoneManager.cpp
    NetworkRequest/DeviceManagerNetworkProtocols/QVUploadTimezone/QVUploadTimezoneRequest.cpp
    NetworkRequest/QVDMBaseRequest.cpp
)
list(APPEND QV_DEVICE_MANAGER_LIBS imp_JXBluetooth qv_graphics cls_QVNetwork)
