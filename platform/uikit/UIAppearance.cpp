/*
 * Keeps one table of proxies, keyed by class name and container name, where an empty container
 * name means the class's own proxy. Setting goes through appearance(), and lookup walks up from
 * the view's superview.
 */
#include "UIAppearance.h"

#include "UIView.h"
#include "runtime/ClassRegistry.h"

namespace {

std::map<std::pair<std::string, std::string>, UIAppearance>& proxies()
{
    // Allocated once and not destroyed, so it stays usable while other statics are torn down.
    static auto* table = new std::map<std::pair<std::string, std::string>, UIAppearance>;
    return *table;
}

} // namespace

UIAppearance& UIAppearance::appearance(const std::string& className, const std::string& containerClassName)
{
    // Creates the proxy on first use; map references stay valid as later ones are added.
    return proxies()[{ className, containerClassName }];
}

std::any UIAppearance::value(const std::string& property) const
{
    auto it = m_values.find(property);
    return it == m_values.end() ? std::any {} : it->second;
}

std::any UIAppearance::valueForView(const UIView& view, const std::string& className, const std::string& property)
{
    const auto& table = proxies();
    for (const UIView* ancestor = view.superview(); ancestor; ancestor = ancestor->superview()) {
        for (const auto& [key, proxy] : table) {
            if (key.first != className || key.second.empty())
                continue;
            const ClassInfo* container = NSClassFromString(key.second);
            // A matching proxy without this property does not end the search.
            if (container && container->isInstance(*ancestor))
                if (auto found = proxy.value(property); found.has_value())
                    return found;
        }
    }
    if (auto it = table.find({ className, {} }); it != table.end())
        return it->second.value(property);
    return {};
}
