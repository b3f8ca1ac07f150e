/*
 * Reads entity descriptions from JSON model files and looks them up by name. Both factory methods
 * go through readEntities, which accepts a file whole or not at all; one reads a single file, the
 * other gathers the files of several folders. No method changes the finished model, so pointers to
 * its entities stay valid as long as it lives.
 */
#include "coredata/NSManagedObjectModel.h"

#include "foundation/Value.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace {

std::optional<NSAttributeType> attributeType(const std::string& name)
{
    static const std::map<std::string, NSAttributeType> types {
        { "string", NSAttributeType::String },
        { "integer16", NSAttributeType::Integer16 },
        { "integer32", NSAttributeType::Integer32 },
        { "integer64", NSAttributeType::Integer64 },
        { "double", NSAttributeType::Double },
        { "float", NSAttributeType::Float },
        { "boolean", NSAttributeType::Boolean },
    };
    auto it = types.find(name);
    if (it == types.end())
        return std::nullopt;
    return it->second;
}

// One bad entity, such as one with an attribute type outside the table above, rejects the whole
// file. An empty list of entities is accepted here; modelWithContentsOfFile turns it into null.
std::optional<std::vector<NSEntityDescription>> readEntities(const std::string& path)
{
    std::ifstream file(path);
    if (!file)
        return std::nullopt;
    std::stringstream text;
    text << file.rdbuf();
    auto json = parseJSON(text.str());
    if (!json || !json->is_object() || !valueForKey(*json, "entities").is_array())
        return std::nullopt;

    std::vector<NSEntityDescription> entities;
    for (const auto& entity : (*json)["entities"]) {
        auto name = stringForKey(entity, "name");
        const auto& attributes = valueForKey(entity, "attributes");
        if (!name || name->empty() || !attributes.is_object())
            return std::nullopt;
        std::vector<NSAttributeDescription> descriptions;
        for (const auto& [attribute, type] : attributes.items()) {
            auto parsed = type.is_string() ? attributeType(type.get<std::string>()) : std::nullopt;
            if (!parsed)
                return std::nullopt;
            descriptions.push_back({ attribute, *parsed });
        }
        entities.emplace_back(*name, stringForKey(entity, "class").value_or("NSManagedObject"), std::move(descriptions));
    }
    return entities;
}

}

NSManagedObjectModel::NSManagedObjectModel(std::vector<NSEntityDescription> entities)
    : m_entities(std::move(entities))
{
}

std::shared_ptr<NSManagedObjectModel> NSManagedObjectModel::modelWithContentsOfFile(const std::string& path)
{
    auto entities = readEntities(path);
    if (!entities || entities->empty())
        return nullptr;
    return std::make_shared<NSManagedObjectModel>(std::move(*entities));
}

std::shared_ptr<NSManagedObjectModel> NSManagedObjectModel::mergedModelFromBundles(const std::vector<std::string>& bundlePaths)
{
    std::vector<NSEntityDescription> merged;
    for (const auto& bundle : bundlePaths) {
        std::error_code error;
        std::vector<std::filesystem::path> files;
        // With the error code given, a folder that cannot be opened yields no entries instead of
        // throwing.
        for (const auto& entry : std::filesystem::directory_iterator(bundle, error)) {
            auto name = entry.path().filename().string();
            // The suffix is 13 characters long, so a file named just ".qvmodel.json" is left out.
            if (name.size() > 13 && name.ends_with(".qvmodel.json"))
                files.push_back(entry.path());
        }
        // Directory order is unspecified; sorting makes the merge order, and so the entity found
        // first, the same on each run.
        std::sort(files.begin(), files.end());
        for (const auto& file : files) {
            if (auto entities = readEntities(file.string()))
                merged.insert(merged.end(), entities->begin(), entities->end());
        }
    }
    if (merged.empty())
        return nullptr;
    return std::make_shared<NSManagedObjectModel>(std::move(merged));
}

// Entities of the same name are not merged: the first one wins, from the earliest bundle and,
// within it, the first file by name.
const NSEntityDescription* NSManagedObjectModel::entityNamed(const std::string& name) const
{
    for (const auto& entity : m_entities) {
        if (entity.name() == name)
            return &entity;
    }
    return nullptr;
}
