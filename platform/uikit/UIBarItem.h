#pragma once

#include "UIControlState.h"
#include "graphics/NSAttributes.h"
#include "runtime/NSObject.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

class UIImage;

// An item on a bar: title, image, enabled, tag and per-state title attributes. Its bar
// hears of changes.
class UIBarItem : public NSObject {
public:
    const std::optional<std::string>& title() const { return m_title; }
    void setTitle(std::optional<std::string> title);
    const std::shared_ptr<UIImage>& image() const { return m_image; }
    void setImage(std::shared_ptr<UIImage> image);
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    long tag() const { return m_tag; }
    void setTag(long tag) { m_tag = tag; }
    void setTitleTextAttributes(const NSAttributes& attributes, UIControlState state);
    // The state's attributes, else the normal state's.
    NSAttributes titleTextAttributesForState(UIControlState state) const;

    // The bar that shows the item, told of every change.
    void setChangeHandler(std::function<void()> handler) { m_changeHandler = std::move(handler); }

protected:
    void itemDidChange();

private:
    std::optional<std::string> m_title;
    std::shared_ptr<UIImage> m_image;
    bool m_enabled { true };
    long m_tag { 0 };
    std::map<UIControlState, NSAttributes> m_titleTextAttributes;
    std::function<void()> m_changeHandler;
};
