#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

enum class NSAttributeType { String, Integer16, Integer32, Integer64, Double, Float, Boolean };

struct NSAttributeDescription {
    std::string name;
    NSAttributeType type { NSAttributeType::String };

    bool isNumeric() const { return type != NSAttributeType::String; }
};

// One entity of a model: its name, the class its rows are made as, and its attributes.
class NSEntityDescription {
public:
    NSEntityDescription(std::string name, std::string managedObjectClassName, std::vector<NSAttributeDescription> attributes);

    const std::string& name() const { return m_name; }
    const std::string& managedObjectClassName() const { return m_managedObjectClassName; }
    const std::vector<NSAttributeDescription>& attributes() const { return m_attributes; }
    const NSAttributeDescription* attributeNamed(const std::string& name) const;
    std::optional<std::size_t> indexOfAttribute(const std::string& name) const;

private:
    std::string m_name;
    std::string m_managedObjectClassName;
    std::vector<NSAttributeDescription> m_attributes;
    // Every row's every key is looked up here.
    std::unordered_map<std::string, std::size_t> m_indexByName;
};
