#pragma once

#include "foundation/Value.h"

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

template<typename T>
class YYModelClass;

// A class is a model when a yy_modelDescribe(YYModelClass<T>&) overload is declared for it
// (found by argument-dependent lookup, so a category can describe a class it does not own).
template<typename T>
concept YYModelDescribed = std::is_class_v<T> && requires(YYModelClass<T>& modelClass) { yy_modelDescribe(modelClass); };

// Defined in NSObject+YYModel.h, which is the header to include.
template<typename T>
Value yy_modelToJSONObject(const T& model);
template<typename T>
bool yy_modelAppendJSONText(const T& model, std::string& out);
template<typename T>
bool yy_modelSetWithDictionary(T& model, const Value& dictionary);

// How one property type travels to and from JSON. encode gives nullopt when nothing is to be
// written (a nil object); decode gives nullopt when the JSON cannot become the type, and the
// property then keeps its value. JSON null resets a property to its empty value. A coder may
// also append the JSON text of what encode gives straight to a text, false for nothing, so a
// model's text needs no Value first (yy_appendJSONOfValue).
template<typename V>
struct YYModelValueCoder;

// The JSON text of what the coder of V encodes the value to, appended; false (and nothing
// appended) when it encodes to nothing.
template<typename V>
bool yy_appendJSONOfValue(const V& value, std::string& out)
{
    if constexpr (requires { YYModelValueCoder<V>::append(value, out); }) {
        return YYModelValueCoder<V>::append(value, out);
    } else {
        auto encoded = YYModelValueCoder<V>::encode(value);
        if (!encoded)
            return false;
        appendJSON(out, *encoded);
        return true;
    }
}

// The double whose decimal form is the float's shortest one, so that 0.1f is written as 0.1.
double yy_shortestDoubleOfFloat(float value);

template<>
struct YYModelValueCoder<bool> {
    static std::optional<Value> encode(bool value) { return Value(value); }
    static bool append(bool value, std::string& out)
    {
        appendJSONBool(out, value);
        return true;
    }
    static std::optional<bool> decode(const Value& json)
    {
        if (json.is_structured())
            return std::nullopt;
        return boolValue(json);
    }
};

template<typename V>
    requires(std::integral<V> && !std::same_as<V, bool>)
struct YYModelValueCoder<V> {
    static std::optional<Value> encode(V value) { return Value(value); }
    static bool append(V value, std::string& out)
    {
        appendJSONNumber(out, value);
        return true;
    }
    static std::optional<V> decode(const Value& json)
    {
        if (json.is_structured())
            return std::nullopt;
        // Narrower types keep the low bits, as the platform's number accessors do.
        if (json.is_number_unsigned())
            return static_cast<V>(json.get<std::uint64_t>());
        return static_cast<V>(integerValue(json));
    }
};

template<typename V>
    requires std::floating_point<V>
struct YYModelValueCoder<V> {
    static std::optional<Value> encode(V value)
    {
        if (!std::isfinite(value))
            return Value(nullptr);
        if constexpr (std::same_as<V, float>)
            return Value(yy_shortestDoubleOfFloat(value));
        else
            return Value(static_cast<double>(value));
    }
    static bool append(V value, std::string& out)
    {
        if constexpr (std::same_as<V, float>)
            appendJSONNumber(out, std::isfinite(value) ? yy_shortestDoubleOfFloat(value) : static_cast<double>(value));
        else
            appendJSONNumber(out, static_cast<double>(value));
        return true;
    }
    static std::optional<V> decode(const Value& json)
    {
        if (json.is_structured())
            return std::nullopt;
        double number = doubleValue(json);
        if constexpr (std::same_as<V, float>) {
            // Out of float's range the conversion would be undefined.
            if (std::isfinite(number) && std::fabs(number) > std::numeric_limits<float>::max())
                return number > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
        }
        return static_cast<V>(number);
    }
};

template<typename V>
    requires std::is_enum_v<V>
struct YYModelValueCoder<V> {
    using Underlying = std::underlying_type_t<V>;
    static std::optional<Value> encode(V value) { return YYModelValueCoder<Underlying>::encode(static_cast<Underlying>(value)); }
    static bool append(V value, std::string& out) { return YYModelValueCoder<Underlying>::append(static_cast<Underlying>(value), out); }
    static std::optional<V> decode(const Value& json)
    {
        auto number = YYModelValueCoder<Underlying>::decode(json);
        if (!number)
            return std::nullopt;
        return static_cast<V>(*number);
    }
};

template<>
struct YYModelValueCoder<std::string> {
    static std::optional<Value> encode(const std::string& value) { return Value(value); }
    static bool append(const std::string& value, std::string& out)
    {
        appendJSONText(out, value);
        return true;
    }
    static std::optional<std::string> decode(const Value& json)
    {
        if (json.is_structured())
            return std::nullopt;
        return stringValue(json);
    }
};

// An untyped property (any JSON) passes through unchanged.
template<>
struct YYModelValueCoder<Value> {
    static std::optional<Value> encode(const Value& value) { return value; }
    static std::optional<Value> decode(const Value& json) { return json; }
};

template<typename V>
struct YYModelValueCoder<std::optional<V>> {
    static std::optional<Value> encode(const std::optional<V>& value)
    {
        if (!value)
            return std::nullopt;
        return YYModelValueCoder<V>::encode(*value);
    }
    static bool append(const std::optional<V>& value, std::string& out) { return value && yy_appendJSONOfValue(*value, out); }
    static std::optional<std::optional<V>> decode(const Value& json)
    {
        if (json.is_null())
            return std::optional<V>();
        auto decoded = YYModelValueCoder<V>::decode(json);
        if (!decoded)
            return std::nullopt;
        return std::optional<V>(std::move(*decoded));
    }
};

// Arrays keep the elements that convert and drop the others.
template<typename E>
struct YYModelValueCoder<std::vector<E>> {
    static std::optional<Value> encode(const std::vector<E>& elements)
    {
        Value array = Value::array();
        for (const E& element : elements) {
            if (auto encoded = YYModelValueCoder<E>::encode(element))
                array.push_back(std::move(*encoded));
        }
        return array;
    }
    static bool append(const std::vector<E>& elements, std::string& out)
    {
        out += '[';
        bool first = true;
        for (const E& element : elements) {
            auto mark = out.size();
            if (!first)
                out += ',';
            if (yy_appendJSONOfValue(element, out))
                first = false;
            else
                out.resize(mark);
        }
        out += ']';
        return true;
    }
    static std::optional<std::vector<E>> decode(const Value& json)
    {
        if (json.is_null())
            return std::vector<E>();
        if (!json.is_array())
            return std::nullopt;
        std::vector<E> elements;
        elements.reserve(json.size());
        for (const Value& element : json) {
            if (auto decoded = YYModelValueCoder<E>::decode(element))
                elements.push_back(std::move(*decoded));
        }
        return elements;
    }
};

// A nested model, by value.
template<typename M>
    requires YYModelDescribed<M>
struct YYModelValueCoder<M> {
    static std::optional<Value> encode(const M& model)
    {
        Value object = yy_modelToJSONObject(model);
        if (object.is_null())
            return std::nullopt;
        return object;
    }
    static bool append(const M& model, std::string& out) { return yy_modelAppendJSONText(model, out); }
    static std::optional<M> decode(const Value& json)
    {
        if (json.is_null())
            return M();
        M model;
        if (!yy_modelSetWithDictionary(model, json))
            return std::nullopt;
        return model;
    }
};

// A nested model as an object reference; nil is written as nothing.
template<typename M>
    requires YYModelDescribed<M>
struct YYModelValueCoder<std::shared_ptr<M>> {
    static std::optional<Value> encode(const std::shared_ptr<M>& model)
    {
        if (!model)
            return std::nullopt;
        return YYModelValueCoder<M>::encode(*model);
    }
    static bool append(const std::shared_ptr<M>& model, std::string& out) { return model && yy_modelAppendJSONText(*model, out); }
    static std::optional<std::shared_ptr<M>> decode(const Value& json)
    {
        if (json.is_null())
            return std::shared_ptr<M>();
        auto model = std::make_shared<M>();
        if (!yy_modelSetWithDictionary(*model, json))
            return std::nullopt;
        return model;
    }
};
