/*
 * Creates swipe strip buttons and sizes them. The shorter buttonWithTitle() overloads fill in a
 * missing icon, callback or padding and forward until the one taking both insets and a callback
 * builds the button. Padding ends up as left and right content insets. Setting padding or insets
 * refits the button to its content, so a width fixed by setButtonWidth() has to be set after them.
 */
#include "QVBluetoothUIKit/QVWSwipeTableCell/QVWSwipeButton.h"

#include "foundation/NSBundle.h"
#include "graphics/NSString+Drawing.h"
#include "graphics/UIColor.h"
#include "graphics/UIImage.h"
#include "uikit/UILabel.h"

namespace {

UIEdgeInsets paddingInsets(long padding)
{
    const auto p = static_cast<CGFloat>(padding);
    return { 0, p, 0, p };
}

}

std::shared_ptr<QVWSwipeButton> QVWSwipeButton::buttonWithTitle(const Title& title, const Color& color)
{
    return buttonWithTitle(title, Icon(), color);
}

std::shared_ptr<QVWSwipeButton> QVWSwipeButton::buttonWithTitle(const Title& title, const Color& color, long padding)
{
    return buttonWithTitle(title, Icon(), color, paddingInsets(padding));
}

std::shared_ptr<QVWSwipeButton> QVWSwipeButton::buttonWithTitle(const Title& title, const Color& color, const UIEdgeInsets& insets)
{
    return buttonWithTitle(title, Icon(), color, insets);
}

std::shared_ptr<QVWSwipeButton> QVWSwipeButton::buttonWithTitle(const Title& title, const Color& color, Callback callback)
{
    return buttonWithTitle(title, Icon(), color, std::move(callback));
}

std::shared_ptr<QVWSwipeButton> QVWSwipeButton::buttonWithTitle(const Title& title, const Color& color, long padding, Callback callback)
{
    return buttonWithTitle(title, Icon(), color, paddingInsets(padding), std::move(callback));
}

std::shared_ptr<QVWSwipeButton> QVWSwipeButton::buttonWithTitle(const Title& title, const Color& color, const UIEdgeInsets& insets, Callback callback)
{
    return buttonWithTitle(title, Icon(), color, insets, std::move(callback));
}

std::shared_ptr<QVWSwipeButton> QVWSwipeButton::buttonWithTitle(const Title& title, const Icon& icon, const Color& color)
{
    return buttonWithTitle(title, icon, color, Callback());
}

std::shared_ptr<QVWSwipeButton> QVWSwipeButton::buttonWithTitle(const Title& title, const Icon& icon, const Color& color, long padding)
{
    return buttonWithTitle(title, icon, color, paddingInsets(padding), Callback());
}

std::shared_ptr<QVWSwipeButton> QVWSwipeButton::buttonWithTitle(const Title& title, const Icon& icon, const Color& color, const UIEdgeInsets& insets)
{
    return buttonWithTitle(title, icon, color, insets, Callback());
}

std::shared_ptr<QVWSwipeButton> QVWSwipeButton::buttonWithTitle(const Title& title, const Icon& icon, const Color& color, Callback callback)
{
    // kDefaultPadding is a long, which selects the overload with padding; that one turns it into
    // insets of 10 left and right.
    return buttonWithTitle(title, icon, color, kDefaultPadding, std::move(callback));
}

std::shared_ptr<QVWSwipeButton> QVWSwipeButton::buttonWithTitle(const Title& title, const Icon& icon, const Color& color, long padding, Callback callback)
{
    return buttonWithTitle(title, icon, color, paddingInsets(padding), std::move(callback));
}

std::shared_ptr<QVWSwipeButton> QVWSwipeButton::buttonWithTitle(const Title& title, const Icon& icon, const Color& color, const UIEdgeInsets& insets,
    Callback callback)
{
    auto button = std::make_shared<QVWSwipeButton>();
    button->setBackgroundColor(color);
    button->titleLabel()->setLineBreakMode(NSLineBreakMode::ByWordWrapping);
    button->titleLabel()->setTextAlignment(NSTextAlignment::Center);
    button->setTitle(title, UIControlStateNormal);
    button->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    button->setImage(icon, UIControlStateNormal);
    button->m_callback = std::move(callback);
    // Comes last because it fits the size to the content: title, image and label settings must be
    // in place by then.
    button->setEdgeInsets(insets);
    return button;
}

// A positive width replaces the frame's width and keeps its origin and height. Zero or a negative
// width is stored too, but the size then comes from the content.
void QVWSwipeButton::setButtonWidth(CGFloat width)
{
    m_buttonWidth = width;
    if (width > 0) {
        CGRect rect = frame();
        rect.size.width = width;
        setFrame(rect);
    } else {
        sizeToFit();
    }
}

bool QVWSwipeButton::callQVWSwipeConvenienceCallback(QVWSwipeTableCell& cell) const
{
    return m_callback ? m_callback(cell) : false;
}

void QVWSwipeButton::setPadding(CGFloat padding)
{
    setContentEdgeInsets({ 0, padding, 0, padding });
    sizeToFit();
}

void QVWSwipeButton::setEdgeInsets(const UIEdgeInsets& insets)
{
    setContentEdgeInsets(insets);
    sizeToFit();
}

// Title and icon normally sit side by side; negative insets pull the title down under the icon and
// the icon up over the title. For a 24 x 24 icon, 40 x 16 text and spacing 3, left to right, the
// title gets left -24 and bottom -27, the image top -19 and right -40. A missing icon or title
// counts as zero size.
void QVWSwipeButton::centerIconOverTextWithSpacing(CGFloat spacing)
{
    const CGSize icon = currentImage() ? currentImage()->size() : CGSizeZero;
    CGSize text = CGSizeZero;
    if (auto title = currentTitle()) {
        NSAttributes attributes;
        attributes.font = titleLabel()->font();
        text = sizeWithAttributes(*title, attributes);
    }
    // Right to left puts the icon on the other side of the title, so the horizontal insets swap
    // sides.
    if (isRTLLocale()) {
        setTitleEdgeInsets({ 0, 0, -(icon.height + spacing), -icon.width });
        setImageEdgeInsets({ -(text.height + spacing), -text.width, 0, 0 });
    } else {
        setTitleEdgeInsets({ 0, -icon.width, -(icon.height + spacing), 0 });
        setImageEdgeInsets({ -(text.height + spacing), 0, 0, -text.width });
    }
}

void QVWSwipeButton::iconTintColor(const std::shared_ptr<UIColor>& color)
{
    auto icon = imageForState(UIControlStateNormal);
    // An icon that is a template already is not set again. Without an icon just the tint colour
    // changes.
    if (icon && icon->renderingMode() != UIImageRenderingMode::AlwaysTemplate)
        setImage(icon->imageWithRenderingMode(UIImageRenderingMode::AlwaysTemplate), UIControlStateNormal);
    setTintColor(color);
}

// Follows the view's semantic content attribute, so it can differ from the direction of the user's
// language.
bool QVWSwipeButton::isRTLLocale() const
{
    return userInterfaceLayoutDirectionForSemanticContentAttribute(semanticContentAttribute()) == UIUserInterfaceLayoutDirection::RightToLeft;
}

// An extension's executable lies inside a bundle folder ending in .appex, hence the slash in the
// search. An empty path counts as an extension too.
bool QVWSwipeButton::isAppExtension()
{
    const std::string path = NSBundle::executablePath();
    return path.empty() || path.find(".appex/") != std::string::npos;
}
