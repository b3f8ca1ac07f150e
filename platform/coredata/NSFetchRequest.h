/*
 * Describes a fetch as plain data. The factory sets only the entity name, leaving a null
 * predicate, no sort order and no limit.
 */
#pragma once

#include "coredata/NSPredicate.h"
#include "coredata/NSSortDescriptor.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

struct NSFetchRequest {
    std::string entityName;
    std::shared_ptr<NSPredicate> predicate;
    std::vector<NSSortDescriptor> sortDescriptors;
    std::size_t fetchLimit { 0 }; // 0: no limit

    static NSFetchRequest fetchRequestWithEntityName(std::string name) { return NSFetchRequest { std::move(name), nullptr, {}, 0 }; }
};
