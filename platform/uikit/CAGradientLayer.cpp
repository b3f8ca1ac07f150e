/*
 * Adds the gradient properties to a layer and makes them reachable by key path. Setters store
 * first and then notify through didChangeValueForKey, so observers read the new value and receive
 * the old one. Key paths not handled here go on to CALayer.
 */
#include "CAGradientLayer.h"

void CAGradientLayer::setColors(std::vector<CGColorRef> colors)
{
    CAValue old = m_colors;
    m_colors = std::move(colors);
    didChangeValueForKey("colors", old);
}

void CAGradientLayer::setLocations(std::vector<double> locations)
{
    CAValue old = m_locations;
    m_locations = std::move(locations);
    didChangeValueForKey("locations", old);
}

void CAGradientLayer::setStartPoint(const CGPoint& point)
{
    CAValue old = m_startPoint;
    m_startPoint = point;
    didChangeValueForKey("startPoint", old);
}

void CAGradientLayer::setEndPoint(const CGPoint& point)
{
    CAValue old = m_endPoint;
    m_endPoint = point;
    didChangeValueForKey("endPoint", old);
}

void CAGradientLayer::setType(std::string type)
{
    // The type reports an empty old value and has no key path of its own here.
    m_type = std::move(type);
    didChangeValueForKey("type", {});
}

CAValue CAGradientLayer::valueForKeyPath(const std::string& keyPath) const
{
    if (keyPath == "colors")
        return m_colors;
    if (keyPath == "locations")
        return m_locations;
    if (keyPath == "startPoint")
        return m_startPoint;
    if (keyPath == "endPoint")
        return m_endPoint;
    return CALayer::valueForKeyPath(keyPath);
}

void CAGradientLayer::setValueForKeyPath(const std::string& keyPath, const CAValue& value)
{
    // A matching key with the wrong kind of value falls through to the base class, whose table has
    // no such key, so nothing changes.
    if (keyPath == "colors" && (value.holds<CAValue::Colors>() || value.isEmpty()))
        setColors(value.as<CAValue::Colors>());
    else if (keyPath == "locations" && (value.holds<CAValue::Numbers>() || value.isEmpty()))
        setLocations(value.as<CAValue::Numbers>());
    else if (keyPath == "startPoint" && value.holds<CGPoint>())
        setStartPoint(value.as<CGPoint>());
    else if (keyPath == "endPoint" && value.holds<CGPoint>())
        setEndPoint(value.as<CGPoint>());
    else
        CALayer::setValueForKeyPath(keyPath, value);
}

std::shared_ptr<CALayer> CAGradientLayer::makeDetachedCopy() const
{
    // Overridden so that the presentation copy is a gradient layer too; a new field must also be
    // copied here.
    auto copy = std::make_shared<CAGradientLayer>();
    copyPropertiesTo(*copy);
    copy->m_colors = m_colors;
    copy->m_locations = m_locations;
    copy->m_startPoint = m_startPoint;
    copy->m_endPoint = m_endPoint;
    copy->m_type = m_type;
    return copy;
}
