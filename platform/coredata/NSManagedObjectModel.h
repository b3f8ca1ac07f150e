#pragma once

#include "coredata/NSEntityDescription.h"

#include <memory>
#include <string>
#include <vector>

// The entities of a store, read from model files ("*.qvmodel.json") shipped in bundles:
//   { "entities": [ { "name": "Device", "class": "Device",
//                     "attributes": { "mac": "string", "battery": "integer64" } } ] }
// Attribute types: string, integer16, integer32, integer64, double, float, boolean.
class NSManagedObjectModel {
public:
    explicit NSManagedObjectModel(std::vector<NSEntityDescription> entities);

    // The union of every model file found directly in the given bundle folders. Files that
    // cannot be read are skipped; null when no entity was found.
    static std::shared_ptr<NSManagedObjectModel> mergedModelFromBundles(const std::vector<std::string>& bundlePaths);
    // Null for a file that is missing or not a valid model.
    static std::shared_ptr<NSManagedObjectModel> modelWithContentsOfFile(const std::string& path);

    const std::vector<NSEntityDescription>& entities() const { return m_entities; }
    const NSEntityDescription* entityNamed(const std::string& name) const;

private:
    std::vector<NSEntityDescription> m_entities;
};
