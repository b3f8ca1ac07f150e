#pragma once

#include "YYModelMeta.h"
#include "YYModelValueCoder.h"
#include "runtime/ClassRegistry.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

// The JSON description of one model class, declared once per class:
//
//     void yy_modelDescribe(YYModelClass<NoDisturbData>& model)
//     {
//         model.inherit<SettingData>();
//         model.property("enable", &NoDisturbData::enable);
//         model.property("isEnableRaise", &NoDisturbData::isEnableRaise);
//         model.modelCustomPropertyMapper({ { "enable", "isOpen" }, { "isEnableRaise", "isRaise" } });
//         model.modelPropertyBlacklist({ "cmd", "cmdVersion", "pageIndex" });
//     }
//
// A property's JSON type follows from its C++ type: numbers, bool, enums, std::string, Value,
// std::optional of those (nullopt is written as nothing), std::vector of any of them (the
// element class of an array) and nested models by value or std::shared_ptr. The mapper and
// the blacklist apply to inherited properties too, whatever order they are declared in.
// Built once, on first use, and read-only afterwards.
template<typename T>
class YYModelClass final : public YYModelMeta {
public:
    using FromDictionaryHook = std::function<bool(T& model, const Value& dictionary)>;
    using ToDictionaryHook = std::function<bool(const T& model, Value& dictionary)>;

    static const YYModelClass& shared()
    {
        static const YYModelClass* s_shared = [] {
            auto* modelClass = new YYModelClass;
            yy_modelDescribe(*modelClass);
            modelClass->resolveKeys();
            registerMeta(std::type_index(typeid(T)), modelClass);
            return modelClass;
        }();
        return *s_shared;
    }

    // The member may be declared in a base class of T.
    template<typename V, typename Owner>
        requires std::is_base_of_v<Owner, T>
    void property(std::string name, V Owner::*member)
    {
        addProperty(std::move(name),
            [member](const T& model) { return YYModelValueCoder<V>::encode(model.*member); },
            [member](T& model, const Value& json) {
                if (auto decoded = YYModelValueCoder<V>::decode(json))
                    model.*member = std::move(*decoded);
            },
            [member](const T& model, std::string& out) { return yy_appendJSONOfValue<V>(model.*member, out); });
    }

    // A property behind accessors: foo() and setFoo(v).
    template<typename Getter, typename Setter>
        requires std::is_member_function_pointer_v<Getter> && std::is_member_function_pointer_v<Setter>
    void property(std::string name, Getter getter, Setter setter)
    {
        using V = std::remove_cvref_t<std::invoke_result_t<Getter, const T&>>;
        addProperty(std::move(name),
            [getter](const T& model) { return YYModelValueCoder<V>::encode(std::invoke(getter, model)); },
            [setter](T& model, const Value& json) {
                if (auto decoded = YYModelValueCoder<V>::decode(json))
                    std::invoke(setter, model, std::move(*decoded));
            },
            [getter](const T& model, std::string& out) { return yy_appendJSONOfValue<V>(std::invoke(getter, model), out); });
    }

    // Takes over the base class's properties, key mapping, blacklist and hooks.
    template<typename Base>
        requires std::is_base_of_v<Base, T>
    void inherit()
    {
        const YYModelClass<Base>& base = YYModelClass<Base>::shared();
        for (const auto& inherited : base.properties()) {
            addProperty(inherited.name,
                [encode = inherited.encode](const T& model) { return encode(static_cast<const Base&>(model)); },
                [decode = inherited.decode](T& model, const Value& json) { decode(static_cast<Base&>(model), json); },
                [append = inherited.append](const T& model, std::string& out) { return append(static_cast<const Base&>(model), out); });
        }
        m_keyMapper.insert(base.m_keyMapper.begin(), base.m_keyMapper.end());
        m_blacklist.insert(base.m_blacklist.begin(), base.m_blacklist.end());
        if (base.m_fromDictionary)
            m_fromDictionary = [hook = base.m_fromDictionary](T& model, const Value& dictionary) { return hook(static_cast<Base&>(model), dictionary); };
        if (base.m_toDictionary)
            m_toDictionary = [hook = base.m_toDictionary](const T& model, Value& dictionary) { return hook(static_cast<const Base&>(model), dictionary); };
    }

    // Property name to JSON key, for writing and reading alike.
    void modelCustomPropertyMapper(const std::map<std::string, std::string>& mapper)
    {
        for (const auto& [name, key] : mapper)
            m_keyMapper[name] = key;
    }
    // Properties never written to JSON nor read from it; names the class lacks are ignored.
    void modelPropertyBlacklist(const std::set<std::string>& names) { m_blacklist.insert(names.begin(), names.end()); }
    // Runs after the properties were read; false makes the whole model invalid.
    void modelCustomTransformFromDictionary(FromDictionaryHook hook) { m_fromDictionary = std::move(hook); }
    // Runs after the properties were written and may edit the dictionary; false gives no JSON.
    void modelCustomTransformToDictionary(ToDictionaryHook hook) { m_toDictionary = std::move(hook); }

    // Null when the to-dictionary hook refuses.
    Value toJSONObject(const T& model) const
    {
        Value dictionary = Value::object();
        for (const auto& property : m_properties) {
            if (property.excluded)
                continue;
            if (auto encoded = property.encode(model))
                dictionary[property.key] = std::move(*encoded);
        }
        if (m_toDictionary && !m_toDictionary(model, dictionary))
            return Value();
        return dictionary;
    }

    // The compact JSON text of toJSONObject's dictionary appended, written straight from the
    // properties in key order; false (and nothing appended) when the hook refuses.
    bool appendJSONText(const T& model, std::string& out) const
    {
        if (m_toDictionary || m_keysCollide) {
            // The hook edits a dictionary, and a key two properties share holds the one written
            // last: both need the dictionary itself.
            Value dictionary = toJSONObject(model);
            if (dictionary.is_null())
                return false;
            appendJSON(out, dictionary);
            return true;
        }
        out += '{';
        bool first = true;
        for (std::size_t index : m_keyOrder) {
            const Property& property = m_properties[index];
            auto mark = out.size();
            if (!first)
                out += ',';
            out += property.keyText;
            if (property.append(model, out))
                first = false;
            else
                out.resize(mark);
        }
        out += '}';
        return true;
    }

    // Fills the properties whose keys the dictionary holds; false for anything but a
    // dictionary, or when the from-dictionary hook refuses.
    bool setWithDictionary(T& model, const Value& dictionary) const
    {
        if (!dictionary.is_object())
            return false;
        for (const auto& property : m_properties) {
            if (property.excluded)
                continue;
            auto it = dictionary.find(property.key);
            if (it != dictionary.end())
                property.decode(model, *it);
        }
        return !m_fromDictionary || m_fromDictionary(model, dictionary);
    }

    Value toJSONObjectOf(const void* model) const override { return toJSONObject(*static_cast<const T*>(model)); }
    bool appendJSONTextOf(const void* model, std::string& out) const override { return appendJSONText(*static_cast<const T*>(model), out); }
    bool setWithDictionaryOf(void* model, const Value& dictionary) const override
    {
        return setWithDictionary(*static_cast<T*>(model), dictionary);
    }

    struct Property {
        std::string name;
        std::string key;
        bool excluded { false };
        std::function<std::optional<Value>(const T&)> encode;
        std::function<void(T&, const Value&)> decode;
        // Appends the JSON text of what encode gives; false for nothing.
        std::function<bool(const T&, std::string&)> append;
        std::string keyText; // the key as JSON text and its colon
    };
    const std::vector<Property>& properties() const { return m_properties; }

private:
    template<typename U>
    friend class YYModelClass;

    YYModelClass() = default;

    void addProperty(std::string name, std::function<std::optional<Value>(const T&)> encode, std::function<void(T&, const Value&)> decode,
        std::function<bool(const T&, std::string&)> append)
    {
        Property property { name, name, false, std::move(encode), std::move(decode), std::move(append), {} };
        for (auto& existing : m_properties) {
            if (existing.name == name) {
                existing = std::move(property);
                return;
            }
        }
        m_properties.push_back(std::move(property));
    }

    void resolveKeys()
    {
        for (auto& property : m_properties) {
            auto mapped = m_keyMapper.find(property.name);
            property.key = mapped == m_keyMapper.end() ? property.name : mapped->second;
            property.excluded = m_blacklist.contains(property.name);
            property.keyText.clear();
            ::appendJSONText(property.keyText, property.key);
            property.keyText += ':';
        }
        // A dictionary's members come in key order, and so does the text written without one.
        m_keyOrder.clear();
        for (std::size_t index = 0; index < m_properties.size(); ++index) {
            if (!m_properties[index].excluded)
                m_keyOrder.push_back(index);
        }
        auto keyOf = [this](std::size_t index) -> const std::string& { return m_properties[index].key; };
        std::stable_sort(m_keyOrder.begin(), m_keyOrder.end(), [&](std::size_t a, std::size_t b) { return keyOf(a) < keyOf(b); });
        m_keysCollide = std::adjacent_find(m_keyOrder.begin(), m_keyOrder.end(), [&](std::size_t a, std::size_t b) { return keyOf(a) == keyOf(b); })
            != m_keyOrder.end();
    }

    std::vector<Property> m_properties;
    std::vector<std::size_t> m_keyOrder; // the written properties by key
    bool m_keysCollide { false };
    std::map<std::string, std::string> m_keyMapper;
    std::set<std::string> m_blacklist;
    FromDictionaryHook m_fromDictionary;
    ToDictionaryHook m_toDictionary;
};
