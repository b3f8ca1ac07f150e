/*
 * Builds the Core Data stack lazily from the top down: asking for the context asks for the
 * coordinator, which needs a store name and the model. Each layer is kept once built and reused
 * until cleanUp drops it, so the name has to be set before the first query. The mutex covers the
 * name, model and last error, while the coordinator, context and batch depth rely on the
 * main-queue assertions instead.
 */
#include "QVDeviceManager/Interface/DB/CoreData/CoreDataManager.h"

#include "dispatch/DispatchQueue.h"
#include "foundation/NSBundle.h"
#include "foundation/NSFileManager.h"
#include "foundation/NSPathUtilities.h"
#include "foundation/NSString.h"
#include "QVDeviceManager/QVDeviceManagerClasses.h"

CoreDataManager& CoreDataManager::sharedManager()
{
    static auto* manager = [] {
        // Runs before the manager exists, so the classes are registered before any caller can load
        // the model or fetch a row through it.
        registerQVDeviceManagerClasses();
        return new CoreDataManager;
    }();
    return *manager;
}

std::string CoreDataManager::dataBase() const
{
    std::lock_guard lock(m_mutex);
    return m_dataBase;
}

void CoreDataManager::setDataBase(std::string name)
{
    std::lock_guard lock(m_mutex);
    m_dataBase = std::move(name);
}

NSURL CoreDataManager::applicationDocumentsDirectory() const
{
    auto paths = NSSearchPathForDirectoriesInDomains(NSSearchPathDirectory::NSDocumentDirectory);
    return NSURL::fileURLWithPath(paths.empty() ? std::string() : paths.back());
}

std::optional<std::string> CoreDataManager::getDataBasePath() const
{
    auto name = dataBase();
    // An empty name means no user's store is chosen; a name of "42" gives "42.sqlite" in
    // Documents.
    if (name.empty())
        return std::nullopt;
    return stringByAppendingPathComponent(applicationDocumentsDirectory().path(), name + ".sqlite");
}

std::shared_ptr<NSManagedObjectModel> CoreDataManager::managedObjectModel()
{
    std::lock_guard lock(m_mutex);
    if (!m_model)
        m_model = NSManagedObjectModel::mergedModelFromBundles({ NSBundle::bundleForClass<CoreDataManager>()->bundlePath() });
    return m_model;
}

std::shared_ptr<NSPersistentStoreCoordinator> CoreDataManager::persistentStoreCoordinator()
{
    dispatch_assert_queue(dispatch_get_main_queue());
    // An open coordinator is returned without looking at the name again, so a new name takes
    // effect only after cleanUp.
    if (m_coordinator)
        return m_coordinator;
    // Both calls take m_mutex themselves, and it is not recursive, so it must not be held here.
    auto path = getDataBasePath();
    auto model = managedObjectModel();
    if (!path || !model)
        return nullptr;
    NSFileManager::defaultManager().createDirectoryAtPath(stringByDeletingLastPathComponent(*path), true);

    auto coordinator = std::make_shared<NSPersistentStoreCoordinator>(model);
    Value options { { NSMigratePersistentStoresAutomaticallyOption, true }, { NSInferMappingModelAutomaticallyOption, true } };
    std::shared_ptr<NSError> storeError;
    if (!coordinator->addPersistentStoreWithType(NSSQLiteStoreType, *path, options, &storeError)) {
        // Without a store every query reads as empty; the error stays for whoever asks.
        setLastError(NSError::errorWithDomain(kQVStoreErrorDomain, kQVStoreErrorCode, Value {
            { NSLocalizedDescriptionKey, "Failed to initialize the application's saved data" },
            { NSLocalizedFailureReasonErrorKey, "There was an error creating or loading the application's saved data." },
            { NSUnderlyingErrorKey, storeError ? storeError->description() : std::string() },
        }));
        return nullptr;
    }
    // Kept only once the store has opened, so after a failure the next call tries again.
    m_coordinator = std::move(coordinator);
    return m_coordinator;
}

std::shared_ptr<NSManagedObjectContext> CoreDataManager::managedObjectContext()
{
    dispatch_assert_queue(dispatch_get_main_queue());
    if (m_context)
        return m_context;
    auto coordinator = persistentStoreCoordinator();
    if (!coordinator)
        return nullptr;
    m_context = NSManagedObjectContext::make(NSManagedObjectContextConcurrencyType::MainQueue);
    m_context->setPersistentStoreCoordinator(coordinator);
    return m_context;
}

bool CoreDataManager::saveContext()
{
    dispatch_assert_queue(dispatch_get_main_queue());
    if (m_batchDepth > 0 || !m_context || !m_context->hasChanges())
        return true;
    std::shared_ptr<NSError> error;
    if (m_context->save(&error))
        return true;
    setLastError(std::move(error));
    return false;
}

void CoreDataManager::performBatch(const std::function<void()>& block)
{
    dispatch_assert_queue(dispatch_get_main_queue());
    ++m_batchDepth;
    block();
    // Lowered before saving, because saveContext skips its work while the depth is above 0. With
    // two nested batches the inner end leaves 1 and saves nothing; the outer end reaches 0 and
    // saves.
    --m_batchDepth;
    saveContext();
}

void CoreDataManager::cleanUp()
{
    // Has to come before the resets, since unsaved changes live in the context and go with it.
    saveContext();
    m_context.reset();
    m_coordinator.reset();
    // Locked only now because a failed save above records its error through setLastError, which
    // takes the same mutex and would deadlock.
    std::lock_guard lock(m_mutex);
    m_dataBase.clear();
    m_model.reset();
}

void CoreDataManager::setLastError(std::shared_ptr<NSError> error)
{
    std::lock_guard lock(m_mutex);
    m_lastError = std::move(error);
}

std::shared_ptr<NSError> CoreDataManager::lastError() const
{
    std::lock_guard lock(m_mutex);
    return m_lastError;
}
