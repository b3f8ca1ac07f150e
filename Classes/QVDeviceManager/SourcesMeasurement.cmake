# Measurement records, their queue database and upload; setting models; firmware upgrade.
list(APPEND QV_DEVICE_MANAGER_SOURCES
    Core/QVDeviceManager+Measurement.cpp
    Core/QVDeviceManager+OTA.cpp
    Interface/DB/Sqlite/jxReceiveDataSqlite.cpp
    Interface/DeviceManager/QVMeasurementUploadRequest.cpp
    Interface/DeviceManager/bloodPressure/QVBloodPressureSyncDataManager.cpp
    Interface/DeviceManager/bloodPressure/QVUploadBpDataRequest.cpp
    Interface/DeviceManager/bracelet/QVBraceletSyncDataManager.cpp
    Interface/DeviceManager/bracelet/QVSyncHeartRateRequest.cpp
    Interface/DeviceManager/bracelet/QVSyncRunCaloriesRequest.cpp
    Interface/DeviceManager/bracelet/QVSyncSportHeartRateRequest.cpp
    Interface/DeviceManager/bracelet/QVUploadAerobicsRequest.cpp
    Interface/DeviceManager/bracelet/QVUploadBindStepRequest.cpp
    Interface/DeviceManager/bracelet/QVUploadRunRecordRequest.cpp
    Interface/DeviceManager/bracelet/QVUploadeBindSleepRequest.cpp
    Interface/DeviceManager/jxReceiveDataManager.cpp
    Interface/DeviceManager/ota/QVWOTAUtility.cpp
    Interface/DeviceManager/scales/QVScalesSyncDataManager.cpp
    Interface/DeviceManager/scales/QVUploadBtDeviceWeightRequest.cpp
    Interface/Model/Measurement/QVReceiveData.cpp
)
list(APPEND QV_DEVICE_MANAGER_LIBS SQLite::SQLite3 cls_QVNetwork)
