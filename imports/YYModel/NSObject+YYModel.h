#pragma once

#include "YYModelClass.h"

#include "foundation/Data.h"
#include "foundation/Value.h"
#include "runtime/ClassRegistry.h"
#include "runtime/NSObject.h"

#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeinfo>

// Models to and from JSON. A polymorphic model is written and read as its dynamic class when
// that class has a description, so a record behind a base reference keeps its own fields.

template<typename T>
Value yy_modelToJSONObject(const T& model)
{
    if constexpr (YYModelDescribed<T>)
        YYModelClass<T>::shared();
    if constexpr (std::is_polymorphic_v<T>) {
        if (const YYModelMeta* meta = YYModelMeta::forType(typeid(model)))
            return meta->toJSONObjectOf(dynamic_cast<const void*>(&model));
    }
    if constexpr (YYModelDescribed<T>) {
        return YYModelClass<T>::shared().toJSONObject(model);
    } else {
        static_assert(std::is_polymorphic_v<T>, "declare yy_modelDescribe(YYModelClass<T>&) for this class");
        return Value();
    }
}

// The compact JSON text of yy_modelToJSONObject's value appended to out, written straight from
// the model; false, and nothing appended, when the model gives no JSON.
template<typename T>
bool yy_modelAppendJSONText(const T& model, std::string& out)
{
    if constexpr (YYModelDescribed<T>)
        YYModelClass<T>::shared();
    auto mark = out.size();
    bool written = false;
    if constexpr (std::is_polymorphic_v<T>) {
        if (const YYModelMeta* meta = YYModelMeta::forType(typeid(model))) {
            written = meta->appendJSONTextOf(dynamic_cast<const void*>(&model), out);
            if (!written)
                out.resize(mark);
            return written;
        }
    }
    if constexpr (YYModelDescribed<T>) {
        written = YYModelClass<T>::shared().appendJSONText(model, out);
    } else {
        static_assert(std::is_polymorphic_v<T>, "declare yy_modelDescribe(YYModelClass<T>&) for this class");
    }
    if (!written)
        out.resize(mark);
    return written;
}

// Compact JSON text, or nullopt when the model gives no JSON.
template<typename T>
std::optional<std::string> yy_modelToJSONString(const T& model)
{
    std::string text;
    text.reserve(256); // most texts are a record's: room for one spares the first regrowths
    if (!yy_modelAppendJSONText(model, text))
        return std::nullopt;
    return text;
}

template<typename T>
bool yy_modelSetWithDictionary(T& model, const Value& dictionary)
{
    if constexpr (YYModelDescribed<T>)
        YYModelClass<T>::shared();
    if constexpr (std::is_polymorphic_v<T>) {
        if (const YYModelMeta* meta = YYModelMeta::forType(typeid(model)))
            return meta->setWithDictionaryOf(dynamic_cast<void*>(&model), dictionary);
    }
    if constexpr (YYModelDescribed<T>) {
        return YYModelClass<T>::shared().setWithDictionary(model, dictionary);
    } else {
        static_assert(std::is_polymorphic_v<T>, "declare yy_modelDescribe(YYModelClass<T>&) for this class");
        return false;
    }
}

// json: a dictionary, or JSON text or data of one. False when it is neither or the model refuses it.
template<typename T>
bool yy_modelSetWithJSON(T& model, const std::string& jsonText)
{
    std::optional<Value> dictionary = parseJSON(jsonText);
    return dictionary && yy_modelSetWithDictionary(model, *dictionary);
}

template<typename T>
bool yy_modelSetWithJSON(T& model, const Value& json)
{
    if (json.is_string())
        return yy_modelSetWithJSON(model, json.get_ref<const std::string&>());
    return yy_modelSetWithDictionary(model, json);
}

template<typename T>
bool yy_modelSetWithJSON(T& model, const char* jsonText)
{
    return jsonText && yy_modelSetWithJSON(model, std::string(jsonText));
}

// JSON data: the UTF-8 bytes of JSON text.
template<typename T>
bool yy_modelSetWithJSON(T& model, const Data& jsonData)
{
    return yy_modelSetWithJSON(model, std::string(jsonData.view()));
}

// A new model made with its plain initialiser and filled from the JSON; null when the JSON is
// no dictionary (nor text of one) or the model refuses it.
template<typename T, typename JSON>
std::shared_ptr<T> yy_modelWithJSON(const JSON& json)
{
    auto model = std::make_shared<T>();
    if (!yy_modelSetWithJSON(*model, json))
        return nullptr;
    return model;
}

// The same for a class found by name; null also when its class has no model description.
std::shared_ptr<NSObject> yy_modelWithJSON(const ClassInfo& modelClass, const Value& json);
