#pragma once

#include "coredata/NSManagedObjectContext.h"
#include "coredata/NSManagedObjectModel.h"
#include "coredata/NSPersistentStoreCoordinator.h"
#include "foundation/NSError.h"
#include "foundation/NSURL.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

inline constexpr const char* kQVStoreErrorDomain = "YOUR_ERROR_DOMAIN";
inline constexpr long kQVStoreErrorCode = 9999;

// The per-user store: one SQLite file per user id in Documents, opened on first use after
// setDataBase() and dropped by cleanUp(). The store, its context and its rows belong to the
// main thread: the calls below that touch them end the process when made from another thread
// (work from other threads is posted to the main queue). The store's name, the model and the
// last error may be read from any thread.
class CoreDataManager {
public:
    static CoreDataManager& sharedManager();

    std::string dataBase() const;
    void setDataBase(std::string name);

    NSURL applicationDocumentsDirectory() const;
    // Documents/<dataBase>.sqlite, or nullopt while no store is named.
    std::optional<std::string> getDataBasePath() const;

    std::shared_ptr<NSManagedObjectModel> managedObjectModel();
    // Null when the store cannot be opened; lastError() then says why. Main thread.
    std::shared_ptr<NSPersistentStoreCoordinator> persistentStoreCoordinator();
    // Null without a store. Main thread.
    std::shared_ptr<NSManagedObjectContext> managedObjectContext();

    // Saves when there are changes. A failed save keeps the changes, which the next save writes
    // again, and returns false; lastError() then says why. Inside performBatch the save waits
    // for the end of the batch. Main thread.
    bool saveContext();
    // Runs the block with every save held back, then saves once, so that many row writes go
    // to the file in one transaction. Batches may nest; the outermost one saves. Main thread.
    void performBatch(const std::function<void()>& block);
    // Saves, then forgets the store so the next use opens the next user's file. Main thread.
    void cleanUp();

    std::shared_ptr<NSError> lastError() const;

private:
    CoreDataManager() = default;
    void setLastError(std::shared_ptr<NSError> error);

    // Guards the name, the model and the last error.
    mutable std::mutex m_mutex;
    std::string m_dataBase;
    std::shared_ptr<NSManagedObjectModel> m_model;
    std::shared_ptr<NSError> m_lastError;
    // The main thread's alone.
    std::shared_ptr<NSPersistentStoreCoordinator> m_coordinator;
    std::shared_ptr<NSManagedObjectContext> m_context;
    int m_batchDepth { 0 };
};
