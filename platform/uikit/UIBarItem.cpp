/*
 * Stores what a bar item shows and calls the bar's handler after a change. Title, image and
 * enabled state report real differences only.
 */
#include "UIBarItem.h"

#include "SetIfChanged.h"

void UIBarItem::setTitle(std::optional<std::string> title)
{
    if (setIfChanged(m_title, std::move(title)))
        itemDidChange();
}

void UIBarItem::setImage(std::shared_ptr<UIImage> image)
{
    if (setIfChanged(m_image, std::move(image)))
        itemDidChange();
}

void UIBarItem::setEnabled(bool enabled)
{
    if (!setIfChanged(m_enabled, enabled))
        return;
    itemDidChange();
}

void UIBarItem::setTitleTextAttributes(const NSAttributes& attributes, UIControlState state)
{
    // Attributes are not compared, so setting the same ones again still notifies.
    m_titleTextAttributes[state] = attributes;
    itemDidChange();
}

NSAttributes UIBarItem::titleTextAttributesForState(UIControlState state) const
{
    // A state's own entry replaces the normal one whole; the two are not merged.
    if (auto it = m_titleTextAttributes.find(state); it != m_titleTextAttributes.end())
        return it->second;
    if (auto it = m_titleTextAttributes.find(UIControlStateNormal); it != m_titleTextAttributes.end())
        return it->second;
    return {};
}

void UIBarItem::itemDidChange()
{
    if (m_changeHandler)
        m_changeHandler();
}
