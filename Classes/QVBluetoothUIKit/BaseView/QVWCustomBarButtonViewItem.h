#pragma once

#include "graphics/CGGeometry.h"
#include "runtime/NSObject.h"
#include "uikit/TargetAction.h"

#include <memory>
#include <optional>
#include <string>

class UIButton;
class UIImage;
class UIImageView;
class UILabel;

// One small button of a bar-item row: an icon, an icon with a badge, a styled text, or an
// icon (given or loaded from a URL) with a text beside it. The target and its action travel
// together (the target held weakly); the action receives the row's bar item, or the button
// when the row stands alone.
class QVWCustomBarButtonViewItem : public NSObject {
public:
    static constexpr CGFloat kHeight = 40;
    static constexpr CGFloat kIconWidth = 20;

    // Icon item, 20 x 40; the icon is tinted by the bar.
    static std::shared_ptr<QVWCustomBarButtonViewItem> initWithImage(std::shared_ptr<UIImage> image, std::optional<TargetAction> action);
    // Icon item with a red badge; no badge text (nullopt or empty) hides the badge.
    static std::shared_ptr<QVWCustomBarButtonViewItem> initWithImage(std::shared_ptr<UIImage> image, const std::optional<std::string>& badge,
        std::optional<TargetAction> action);
    // Text item as wide as its text; style 0 blue, 1 white, 2 black, 3 and above no text.
    static std::shared_ptr<QVWCustomBarButtonViewItem> initWithTitle(const std::optional<std::string>& title, std::optional<TargetAction> action,
        unsigned style);
    // Icon with a text beside it; without an image the icon is loaded from the URL text.
    static std::shared_ptr<QVWCustomBarButtonViewItem> initWithImage(std::shared_ptr<UIImage> image, const std::optional<std::string>& urlStr,
        const std::optional<std::string>& title, std::optional<TargetAction> action);

    QVWCustomBarButtonViewItem();

    const std::optional<TargetAction>& action() const { return m_action; }
    std::shared_ptr<NSObject> target() const { return m_action ? m_action->target() : nullptr; }
    const std::shared_ptr<UIImage>& image() const { return m_image; }
    const std::optional<std::string>& title() const { return m_title; }
    unsigned style() const { return m_style; }
    const std::shared_ptr<UIButton>& button() const { return m_button; }
    void setButton(std::shared_ptr<UIButton> button) { m_button = std::move(button); }
    // 0 icon item, 1 text item.
    unsigned itemType() const { return m_itemType; }
    void setItemType(unsigned type) { m_itemType = type; }
    const std::shared_ptr<UILabel>& badgeLabel() const { return m_badgeLabel; }
    void setBadgeLabel(std::shared_ptr<UILabel> label) { m_badgeLabel = std::move(label); }
    const std::shared_ptr<UIImageView>& titleImageView() const { return m_titleImageView; }
    void setTitleImageView(std::shared_ptr<UIImageView> view) { m_titleImageView = std::move(view); }
    const std::shared_ptr<UILabel>& titLabel() const { return m_titLabel; }
    void setTitLabel(std::shared_ptr<UILabel> label) { m_titLabel = std::move(label); }
    // The row uses the width; the height is always 40.
    CGSize size() const { return m_size; }
    void setSize(CGSize size) { m_size = size; }

private:
    void makeIconButton(std::shared_ptr<UIImage> image, std::optional<TargetAction> action);
    void addBadge(const std::optional<std::string>& badge);

    std::optional<TargetAction> m_action;
    std::shared_ptr<UIImage> m_image;
    std::optional<std::string> m_title;
    unsigned m_style { 0 };
    std::shared_ptr<UIButton> m_button;
    unsigned m_itemType { 0 };
    std::shared_ptr<UILabel> m_badgeLabel;
    std::shared_ptr<UIImageView> m_titleImageView;
    std::shared_ptr<UILabel> m_titLabel;
    CGSize m_size;
};
