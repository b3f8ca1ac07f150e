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
// setDataBase() and dropped by cleanUp(). The context belongs to the main thread.
class CoreDataManager {
public:
    static CoreDataManager& sharedManager();

    std::string dataBase() const;
    void setDataBase(std::string name);

    NSURL applicationDocumentsDirectory() const;
    // Documents/<dataBase>.sqlite, or nullopt while no store is named.
    std::optional<std::string> getDataBasePath() const;

    std::shared_ptr<NSManagedObjectModel> managedObjectModel();
    // Null when the store cannot be opened; lastError() then says why.
    std::shared_ptr<NSPersistentStoreCoordinator> persistentStoreCoordinator();
    // Made on the main thread; null without a store.
    std::shared_ptr<NSManagedObjectContext> managedObjectContext();

    // Saves when there are changes, on the main thread. A failed save keeps the changes.
    // Inside performBatch the save waits for the end of the batch.
    void saveContext();
    // Runs the block with every save held back, then saves once, so that many row writes go
    // to the file in one transaction. Batches may nest; the outermost one saves. Main thread.
    void performBatch(const std::function<void()>& block);
    // Saves, then forgets the store so the next use opens the next user's file.
    void cleanUp();

    std::shared_ptr<NSError> lastError() const;

private:
    CoreDataManager() = default;
    std::shared_ptr<NSManagedObjectContext> makeContext();

    mutable std::recursive_mutex m_mutex;
    std::string m_dataBase;
    std::shared_ptr<NSManagedObjectModel> m_model;
    std::shared_ptr<NSPersistentStoreCoordinator> m_coordinator;
    std::shared_ptr<NSManagedObjectContext> m_context;
    std::shared_ptr<NSError> m_lastError;
    int m_batchDepth { 0 };
};
