#pragma once

#include <any>
#include <map>
#include <string>
#include <utility>

class UIView;

// Property values set on a class's appearance proxy, for every instance or only for those
// inside an instance of a container class. A view reads them when it enters a window and
// takes those it has not set itself.
class UIAppearance {
public:
    // The proxy of a class (by its registered name), optionally for one container class.
    static UIAppearance& appearance(const std::string& className, const std::string& containerClassName = {});

    void setValue(const std::string& property, std::any value) { m_values[property] = std::move(value); }
    // Empty when the proxy has no value for the property.
    std::any value(const std::string& property) const;

    // The value that applies to the view: a container proxy of the nearest matching
    // ancestor first, then the class's own proxy.
    static std::any valueForView(const UIView& view, const std::string& className, const std::string& property);

private:
    std::map<std::string, std::any> m_values;
};
