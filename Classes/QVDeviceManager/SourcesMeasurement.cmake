# Measurement records, their queue database and upload; setting models; firmware upgrade.
list(APPEND QV_DEVICE_MANAGER_SOURCES
    Interface/DB/Sqlite/jxReceiveDataSqlite.cpp
    Interface/Model/Measurement/QVReceiveData.cpp
)
list(APPEND QV_DEVICE_MANAGER_LIBS SQLite::SQLite3)
