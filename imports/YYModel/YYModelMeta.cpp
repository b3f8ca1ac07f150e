/*
 * Keeps one process-wide, mutex-guarded map from exact type to description; registering a type
 * again replaces its entry.
 */
#include "YYModelMeta.h"

#include <mutex>
#include <unordered_map>

namespace {

struct Registry {
    std::mutex mutex;
    std::unordered_map<std::type_index, const YYModelMeta*> metas;
};

Registry& registry()
{
    // Never deleted, so lookups and registrations made during static destruction still find a live
    // map and mutex.
    static Registry* s_registry = new Registry;
    return *s_registry;
}

}

const YYModelMeta* YYModelMeta::forType(std::type_index type)
{
    Registry& shared = registry();
    std::lock_guard lock(shared.mutex);
    auto it = shared.metas.find(type);
    return it == shared.metas.end() ? nullptr : it->second;
}

void YYModelMeta::registerMeta(std::type_index type, const YYModelMeta* meta)
{
    Registry& shared = registry();
    std::lock_guard lock(shared.mutex);
    shared.metas[type] = meta;
}
