/*
 * Keeps the button's content in five maps keyed by control state, beside the three views that the
 * title label, image view and background view accessors hand out. The setters take a value with
 * the state it belongs to, and the ForState getters read it back by state. The current getters
 * join this to UIControl by passing in its state(). Geometry goes in two steps, from bounds to a
 * content rectangle and from that to the title and image rectangles. State changes, tint changes
 * and layout passes arrive through the overrides.
 */
#pragma once

#include "UIControl.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

// Forward declarations are enough here because the class holds these types through shared_ptr.
// Code that uses their members needs the full headers.
class NSAttributedString;
class UIImage;
class UIImageView;
class UILabel;

enum class UIButtonType { Custom = 0, System = 1, DetailDisclosure = 2, InfoLight = 3, InfoDark = 4, ContactAdd = 5 };

// A control with a title, an image and a background image per state. What shows is the value
// for the current state, else the normal state's. The title sits right of the image, both
// centred in the content rectangle by default.
class UIButton : public UIControl {
public:
    static std::shared_ptr<UIButton> buttonWithType(UIButtonType type);
    explicit UIButton(const CGRect& frame = CGRectZero, UIButtonType type = UIButtonType::Custom);

    UIButtonType buttonType() const { return m_type; }

    void setTitle(std::optional<std::string> title, UIControlState state);
    std::optional<std::string> titleForState(UIControlState state) const;
    void setTitleColor(std::shared_ptr<UIColor> color, UIControlState state);
    std::shared_ptr<UIColor> titleColorForState(UIControlState state) const;
    void setAttributedTitle(std::shared_ptr<NSAttributedString> title, UIControlState state);
    std::shared_ptr<NSAttributedString> attributedTitleForState(UIControlState state) const;
    void setImage(std::shared_ptr<UIImage> image, UIControlState state);
    std::shared_ptr<UIImage> imageForState(UIControlState state) const;
    void setBackgroundImage(std::shared_ptr<UIImage> image, UIControlState state);
    std::shared_ptr<UIImage> backgroundImageForState(UIControlState state) const;

    // The four current getters look the value up on each call and cache nothing, so they follow
    // state() as soon as it changes.
    std::optional<std::string> currentTitle() const { return titleForState(state()); }
    std::shared_ptr<UIColor> currentTitleColor() const { return titleColorForState(state()); }
    std::shared_ptr<UIImage> currentImage() const { return imageForState(state()); }
    std::shared_ptr<UIImage> currentBackgroundImage() const { return backgroundImageForState(state()); }

    // These return references to the button's own pointers, so a caller that must outlive the
    // button has to copy the shared_ptr.
    const std::shared_ptr<UILabel>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<UIImageView>& imageView() const { return m_imageView; }
    const std::shared_ptr<UIImageView>& backgroundImageView() const { return m_backgroundView; }

    const UIEdgeInsets& contentEdgeInsets() const { return m_contentEdgeInsets; }
    void setContentEdgeInsets(const UIEdgeInsets& insets);
    const UIEdgeInsets& titleEdgeInsets() const { return m_titleEdgeInsets; }
    void setTitleEdgeInsets(const UIEdgeInsets& insets);
    const UIEdgeInsets& imageEdgeInsets() const { return m_imageEdgeInsets; }
    void setImageEdgeInsets(const UIEdgeInsets& insets);
    bool adjustsImageWhenHighlighted() const { return m_adjustsImageWhenHighlighted; }
    // Stores the flag and does nothing else, so setting it asks for no layout by itself.
    void setAdjustsImageWhenHighlighted(bool adjusts) { m_adjustsImageWhenHighlighted = adjusts; }
    bool adjustsImageWhenDisabled() const { return m_adjustsImageWhenDisabled; }
    void setAdjustsImageWhenDisabled(bool adjusts) { m_adjustsImageWhenDisabled = adjusts; }

    CGRect contentRectForBounds(const CGRect& bounds) const;
    CGRect titleRectForContentRect(const CGRect& contentRect) const;
    CGRect imageRectForContentRect(const CGRect& contentRect) const;

    CGSize sizeThatFits(CGSize size) const override;
    CGSize intrinsicContentSize() const override;
    void layoutSubviews() override;
    void tintColorDidChange() override;

protected:
    void stateDidChange() override;

private:
    // A template because the maps share a key type but hold four different value types. It is
    // static and sees just the map and state it is given, and it returns a copy that stays valid
    // if the map changes later.
    template<typename T>
    static T lookUp(const std::map<UIControlState, T>& values, UIControlState state);
    void updateContent();
    CGSize titleSize() const;
    CGSize imageSize() const;

    UIButtonType m_type;
    // The optional lets the map tell a state with no entry from a state whose entry holds no
    // title.
    std::map<UIControlState, std::optional<std::string>> m_titles;
    std::map<UIControlState, std::shared_ptr<UIColor>> m_titleColors;
    std::map<UIControlState, std::shared_ptr<NSAttributedString>> m_attributedTitles;
    std::map<UIControlState, std::shared_ptr<UIImage>> m_images;
    std::map<UIControlState, std::shared_ptr<UIImage>> m_backgroundImages;
    std::shared_ptr<UILabel> m_titleLabel;
    std::shared_ptr<UIImageView> m_imageView;
    std::shared_ptr<UIImageView> m_backgroundView;
    UIEdgeInsets m_contentEdgeInsets;
    UIEdgeInsets m_titleEdgeInsets;
    UIEdgeInsets m_imageEdgeInsets;
    bool m_adjustsImageWhenHighlighted { true };
    bool m_adjustsImageWhenDisabled { true };
};
