#pragma once

#include "QVBluetoothUIKit/BaseView/QVWCustomBarButtonViewItem.h"
#include "uikit/UIView.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class UIBarButtonItem;
class UIButton;
class UIImage;

// The buttons of its items in one row, 40 high with 20 between them, inside one bar item. A
// tap goes to the tapped item's target.
class QVWCustomBarButtonView : public UIView {
public:
    static constexpr CGFloat kSpacing = 20;

    // Null for no items.
    static std::shared_ptr<QVWCustomBarButtonView> initWithItems(std::vector<std::shared_ptr<QVWCustomBarButtonViewItem>> items);
    explicit QVWCustomBarButtonView(std::vector<std::shared_ptr<QVWCustomBarButtonViewItem>> items);

    // A bar item showing a row of the items, which receive it as their action's argument;
    // null for no items.
    static std::shared_ptr<UIBarButtonItem> barButtonItemWithItems(const std::vector<std::shared_ptr<QVWCustomBarButtonViewItem>>& items);
    static std::shared_ptr<UIBarButtonItem> barButtonItemWithImage(std::shared_ptr<UIImage> image, std::optional<TargetAction> action);
    static std::shared_ptr<UIBarButtonItem> barButtonItemWithTitle(const std::optional<std::string>& title, std::optional<TargetAction> action,
        unsigned style);
    static std::shared_ptr<UIBarButtonItem> barButtonItemWithImage(std::shared_ptr<UIImage> image, const std::optional<std::string>& imageUrl,
        const std::optional<std::string>& title, std::optional<TargetAction> action);

    const std::vector<std::shared_ptr<QVWCustomBarButtonViewItem>>& items() const { return m_items; }
    std::shared_ptr<UIBarButtonItem> parentBarButtonItem() const { return m_parentBarButtonItem.lock(); }
    void setParentBarButtonItem(const std::shared_ptr<UIBarButtonItem>& item) { m_parentBarButtonItem = item; }

    // The picture of the icon item at the index, as given (not tinted); nothing for a null
    // image, an index out of range or a text item.
    void updateButtonImageWithImage(const std::shared_ptr<UIImage>& image, long index);
    void tappedButton(UIButton* button);

    CGSize sizeThatFits(CGSize size) const override;
    CGSize intrinsicContentSize() const override;
    void layoutSubviews() override;

private:
    std::vector<std::shared_ptr<QVWCustomBarButtonViewItem>> m_items;
    std::weak_ptr<UIBarButtonItem> m_parentBarButtonItem;
};
