#pragma once

#include "uikit/UIButton.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QVWSwipeTableCell;
class UIColor;
class UIImage;

// A strip button. Its callback answers whether the swipe closes after a tap. Made without
// padding or insets it keeps 10 points left and right of its content.
class QVWSwipeButton : public UIButton {
public:
    using Callback = std::function<bool(QVWSwipeTableCell&)>;
    static constexpr long kDefaultPadding = 10;
    static constexpr CGFloat kIconSpacing = 3.0;

    QVWSwipeButton() : UIButton(CGRectZero, UIButtonType::Custom) { }

    using Title = std::optional<std::string>;
    using Icon = std::shared_ptr<UIImage>;
    using Color = std::shared_ptr<UIColor>;
    static std::shared_ptr<QVWSwipeButton> buttonWithTitle(const Title& title, const Color& color);
    static std::shared_ptr<QVWSwipeButton> buttonWithTitle(const Title& title, const Color& color, long padding);
    static std::shared_ptr<QVWSwipeButton> buttonWithTitle(const Title& title, const Color& color, const UIEdgeInsets& insets);
    static std::shared_ptr<QVWSwipeButton> buttonWithTitle(const Title& title, const Color& color, Callback callback);
    static std::shared_ptr<QVWSwipeButton> buttonWithTitle(const Title& title, const Color& color, long padding, Callback callback);
    static std::shared_ptr<QVWSwipeButton> buttonWithTitle(const Title& title, const Color& color, const UIEdgeInsets& insets, Callback callback);
    static std::shared_ptr<QVWSwipeButton> buttonWithTitle(const Title& title, const Icon& icon, const Color& color);
    static std::shared_ptr<QVWSwipeButton> buttonWithTitle(const Title& title, const Icon& icon, const Color& color, long padding);
    static std::shared_ptr<QVWSwipeButton> buttonWithTitle(const Title& title, const Icon& icon, const Color& color, const UIEdgeInsets& insets);
    static std::shared_ptr<QVWSwipeButton> buttonWithTitle(const Title& title, const Icon& icon, const Color& color, Callback callback);
    static std::shared_ptr<QVWSwipeButton> buttonWithTitle(const Title& title, const Icon& icon, const Color& color, long padding, Callback callback);
    static std::shared_ptr<QVWSwipeButton> buttonWithTitle(const Title& title, const Icon& icon, const Color& color, const UIEdgeInsets& insets,
        Callback callback);

    const Callback& callback() const { return m_callback; }
    void setCallback(Callback callback) { m_callback = std::move(callback); }
    // A positive width fixes the frame's width; otherwise the button fits its content.
    CGFloat buttonWidth() const { return m_buttonWidth; }
    void setButtonWidth(CGFloat width);

    // The callback's answer for the cell; false without a callback.
    bool callQVWSwipeConvenienceCallback(QVWSwipeTableCell& cell) const;
    void setPadding(CGFloat padding);
    void setEdgeInsets(const UIEdgeInsets& insets);
    void centerIconOverText() { centerIconOverTextWithSpacing(kIconSpacing); }
    void centerIconOverTextWithSpacing(CGFloat spacing);
    // Tints the icon, turning it into a template image first.
    void iconTintColor(const std::shared_ptr<UIColor>& color);
    bool isRTLLocale() const;
    static bool isAppExtension();

private:
    Callback m_callback;
    CGFloat m_buttonWidth { 0 };
};
