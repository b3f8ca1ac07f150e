#pragma once

#include "foundation/Value.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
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

    // The predicate made ready to test many objects of one entity: each IN list is read as its
    // attribute's type once and then looked up, not scanned, so n objects against a list of m
    // values cost n + m rather than n * m. Answers as evaluate does.
    class Matcher {
    public:
        struct List;
        bool operator()(const KeyValueReader& read) const;

    private:
        friend class NSPredicate;
        Matcher(std::shared_ptr<const Node> root, const NSEntityDescription* entity);

        std::shared_ptr<const Node> m_root;
        const NSEntityDescription* m_entity;
        std::unordered_map<const Node*, std::shared_ptr<const List>> m_lists;
    };
    Matcher matcher(const NSEntityDescription* entity) const;

    // A SQL condition over columns named after the attributes, with values to bind in order;
    // nullopt when a key is not an attribute of the entity.
    std::optional<std::string> sqlCondition(const NSEntityDescription& entity, std::vector<Value>& bindings) const;
    std::string predicateFormat() const;

private:
    std::shared_ptr<const Node> m_root;
};
