#pragma once

#include "foundation/Value.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class NSEntityDescription;

// A filter over an object's attributes, parsed from the platform's format language:
// comparisons (= == != < <= > >= IN) between key paths, %K key arguments, %@ / %d / %ld /
// %lu value arguments and literals ("text", 12, 1.5, nil, TRUE, FALSE), joined with
// AND/&&, OR/||, NOT/! and parentheses. Keywords are case-insensitive.
class NSPredicate {
public:
    struct Node;
    using KeyValueReader = std::function<Value(const std::string& key)>;

    // Null when the format does not parse or the arguments run out.
    static std::shared_ptr<NSPredicate> predicateWithFormat(const std::string& format, std::vector<Value> arguments = {});

    explicit NSPredicate(std::shared_ptr<const Node> root);
    ~NSPredicate();

    // Values are compared after being read as the entity's attribute type, when one is given.
    bool evaluate(const KeyValueReader& read, const NSEntityDescription* entity = nullptr) const;
    // A SQL condition over columns named after the attributes, with values to bind in order;
    // nullopt when a key is not an attribute of the entity.
    std::optional<std::string> sqlCondition(const NSEntityDescription& entity, std::vector<Value>& bindings) const;
    std::string predicateFormat() const;

private:
    std::shared_ptr<const Node> m_root;
};
