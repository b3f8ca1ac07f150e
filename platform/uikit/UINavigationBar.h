#pragma once

#include "UINavigationBarDelegate.h"
#include "UIView.h"
#include "graphics/NSAttributes.h"

#include <map>
#include <memory>
#include <vector>

class UIBarButtonItem;
class UIButton;
class UIImage;
class UIImageView;
class UILabel;
class UINavigationItem;

enum class UIBarMetrics { Default = 0, Compact = 1, DefaultPrompt = 101, CompactPrompt = 102 };
enum class UIBarStyle { Default = 0, Black = 1 };

// The bar over a navigation stack: a stack of items, the top one shown with its title (or
// title view) and bar items, and a back button to the item below. Its look is built from
// real subviews: a background image view, a bottom hairline, the back button, the title
// label and one view per bar item.
class UINavigationBar : public UIView {
public:
    static constexpr CGFloat kHeight = 44;
    static constexpr CGFloat kItemSpacing = 8;
    static constexpr CGFloat kEdgeMargin = 16;

    static std::shared_ptr<UINavigationBar> make(const CGRect& frame = CGRectZero) { return std::make_shared<UINavigationBar>(frame); }
    explicit UINavigationBar(const CGRect& frame = CGRectZero);

    const std::vector<std::shared_ptr<UINavigationItem>>& items() const { return m_items; }
    void setItems(std::vector<std::shared_ptr<UINavigationItem>> items, bool animated = false);
    UINavigationItem* topItem() const;
    UINavigationItem* backItem() const;
    void pushNavigationItem(const std::shared_ptr<UINavigationItem>& item, bool animated);
    // Asks the delegate first; null when it refuses or there is nothing to pop.
    std::shared_ptr<UINavigationItem> popNavigationItemAnimated(bool animated);
    // What a tap on the back button does: the same as popNavigationItemAnimated(true).
    void backButtonTapped();

    std::shared_ptr<UINavigationBarDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<UINavigationBarDelegate>& delegate) { m_delegate = delegate; }

    UIBarStyle barStyle() const { return m_barStyle; }
    void setBarStyle(UIBarStyle style) { m_barStyle = style; }
    bool isTranslucent() const { return m_translucent; }
    void setTranslucent(bool translucent);
    const std::shared_ptr<UIColor>& barTintColor() const { return m_barTintColor; }
    void setBarTintColor(std::shared_ptr<UIColor> color);
    const NSAttributes& titleTextAttributes() const { return m_titleTextAttributes; }
    void setTitleTextAttributes(NSAttributes attributes);
    void setBackgroundImage(std::shared_ptr<UIImage> image, UIBarMetrics metrics);
    std::shared_ptr<UIImage> backgroundImageForBarMetrics(UIBarMetrics metrics) const;
    const std::shared_ptr<UIImage>& shadowImage() const { return m_shadowImage; }
    void setShadowImage(std::shared_ptr<UIImage> image);
    const std::shared_ptr<UIImage>& backIndicatorImage() const { return m_backIndicatorImage; }
    void setBackIndicatorImage(std::shared_ptr<UIImage> image);
    const std::shared_ptr<UIImage>& backIndicatorTransitionMaskImage() const { return m_backIndicatorTransitionMaskImage; }
    void setBackIndicatorTransitionMaskImage(std::shared_ptr<UIImage> image);

    // The parts the bar shows, for tests and the renderer.
    const std::shared_ptr<UIImageView>& backgroundView() const { return m_backgroundView; }
    const std::shared_ptr<UIImageView>& shadowView() const { return m_shadowView; }
    const std::shared_ptr<UIButton>& backButton() const { return m_backButton; }
    const std::shared_ptr<UILabel>& titleLabel() const { return m_titleLabel; }
    // The view showing a bar item of the top item: its custom view or its button.
    std::shared_ptr<UIView> viewForItem(const UIBarButtonItem* item) const;

    CGSize sizeThatFits(CGSize size) const override;
    void layoutSubviews() override;
    void tintColorDidChange() override;

private:
    void itemsDidChange();
    void rebuildContent();
    std::shared_ptr<UIView> makeItemView(const std::shared_ptr<UIBarButtonItem>& item);
    void updateBackground();
    std::optional<std::string> backTitle() const;
    bool showsBackButton() const;

    std::vector<std::shared_ptr<UINavigationItem>> m_items;
    std::weak_ptr<UINavigationBarDelegate> m_delegate;
    UIBarStyle m_barStyle { UIBarStyle::Default };
    bool m_translucent { true };
    std::shared_ptr<UIColor> m_barTintColor;
    NSAttributes m_titleTextAttributes;
    std::map<UIBarMetrics, std::shared_ptr<UIImage>> m_backgroundImages;
    std::shared_ptr<UIImage> m_shadowImage;
    std::shared_ptr<UIImage> m_backIndicatorImage;
    std::shared_ptr<UIImage> m_backIndicatorTransitionMaskImage;

    std::shared_ptr<UIImageView> m_backgroundView;
    std::shared_ptr<UIImageView> m_shadowView;
    std::shared_ptr<UIButton> m_backButton;
    std::shared_ptr<UILabel> m_titleLabel;
    std::shared_ptr<UIView> m_titleView;
    std::vector<std::pair<std::shared_ptr<UIBarButtonItem>, std::shared_ptr<UIView>>> m_leftViews;
    std::vector<std::pair<std::shared_ptr<UIBarButtonItem>, std::shared_ptr<UIView>>> m_rightViews;
};
