/*
 * Builds the button behind each item of a bar row, together with the size the row needs to place
 * it. Each factory makes an empty item, stores the action, creates the button and records the type
 * and size; the kinds differ in what they put on the button. Plain icons use the button's own
 * image, texts use attributed titles, and the URL kind adds an image view and a label as subviews.
 * The item does not handle taps itself: the row finds it by its button and invokes the stored
 * action.
 */
#include "QVBluetoothUIKit/BaseView/QVWCustomBarButtonViewItem.h"

#include "Masonry/UIView+MASAdditions.h"
#include "QVBluetoothUIKit/BaseView/QVWAppearance.h"
#include "QVBluetoothUIKitFoundation/FoundationExtension/UIColor+Hex.h"
#include "SDWebImage/UIImageView+WebCache.h"
#include "foundation/NSString.h"
#include "foundation/NSURL.h"
#include "graphics/NSAttributedString.h"
#include "graphics/UIColor.h"
#include "graphics/UIFont.h"
#include "graphics/UIImage.h"
#include "uikit/CALayer.h"
#include "uikit/UIButton.h"
#include "uikit/UIImageView.h"
#include "uikit/UILabel.h"

#include <algorithm>

namespace {

constexpr CGFloat kTextFontSize = 14;
constexpr CGFloat kBadgeFontSize = 12;
constexpr CGFloat kBadgeHeight = 16;
constexpr CGFloat kBadgeMinWidth = 14;
constexpr CGFloat kURLIconSide = 20;
constexpr const char* kURLTitleHex = "#3F4558";


// Highlighted has no entry because initWithTitle reuses the normal colour for it.
struct TextColors {
    std::shared_ptr<UIColor> normal;
    std::shared_ptr<UIColor> disabled;
};

// Styles 3 and above have no colours and show no text.
std::optional<TextColors> textColors(unsigned style)
{
    switch (style) {
    case 0:
        return TextColors { qvw_brandBlueColor(), UIColor::colorWithRed(182 / 255.0, 182 / 255.0, 182 / 255.0, 1) };
    case 1:
        return TextColors { UIColor::whiteColor(), UIColor::whiteColor()->colorWithAlphaComponent(0.5) };
    case 2:
        return TextColors { UIColor::blackColor(), UIColor::blackColor()->colorWithAlphaComponent(0.5) };
    default:
        return std::nullopt;
    }
}

std::shared_ptr<UIImage> templateImage(const std::shared_ptr<UIImage>& image)
{
    // A template image is drawn in the tint colour, using only the picture's opacity. A null image
    // stays null, which the URL factory relies on to decide whether to load one.
    return image ? image->imageWithRenderingMode(UIImageRenderingMode::AlwaysTemplate) : nullptr;
}

std::shared_ptr<UIButton> makeButton()
{
    auto button = UIButton::buttonWithType(UIButtonType::Custom);
    // Keeps a picture's proportions when it is scaled into the narrow button, which is 20 x 40 for
    // an icon.
    button->imageView()->setContentMode(UIViewContentMode::ScaleAspectFit);
    return button;
}

} // namespace

QVWCustomBarButtonViewItem::QVWCustomBarButtonViewItem() = default;

void QVWCustomBarButtonViewItem::makeIconButton(std::shared_ptr<UIImage> image, std::optional<TargetAction> action)
{
    m_action = std::move(action);
    m_image = templateImage(image);
    m_button = makeButton();
    m_button->setImage(m_image, UIControlStateNormal);
    m_itemType = 0;
    m_size = CGSizeMake(kIconWidth, kHeight);
}

std::shared_ptr<QVWCustomBarButtonViewItem> QVWCustomBarButtonViewItem::initWithImage(std::shared_ptr<UIImage> image, std::optional<TargetAction> action)
{
    auto item = std::make_shared<QVWCustomBarButtonViewItem>();
    item->makeIconButton(std::move(image), std::move(action));
    return item;
}

std::shared_ptr<QVWCustomBarButtonViewItem> QVWCustomBarButtonViewItem::initWithImage(std::shared_ptr<UIImage> image,
    const std::optional<std::string>& badge, std::optional<TargetAction> action)
{
    auto item = std::make_shared<QVWCustomBarButtonViewItem>();
    // The button has to exist before addBadge, which adds the label to it.
    item->makeIconButton(std::move(image), std::move(action));
    item->addBadge(badge);
    return item;
}

void QVWCustomBarButtonViewItem::addBadge(const std::optional<std::string>& badge)
{
    m_badgeLabel = UILabel::make();
    m_badgeLabel->setFont(UIFont::systemFontOfSize(kBadgeFontSize));
    m_badgeLabel->setTextColor(UIColor::whiteColor());
    m_badgeLabel->setBackgroundColor(UIColor::redColor());
    m_badgeLabel->setTextAlignment(NSTextAlignment::Center);
    // Clipping lets the corner radius set below cut the red background.
    m_badgeLabel->setClipsToBounds(true);
    m_button->addSubview(m_badgeLabel);

    bool empty = !badge || badge->empty();
    m_badgeLabel->setHidden(empty);
    // The hidden label is still given a shape: 6 x 6 with radius 3, a round dot. A caller that
    // unhides it through badgeLabel() gets a red dot without text.
    if (empty) {
        m_badgeLabel->setFrame(CGRectMake(14, 10, 6, 6));
        m_badgeLabel->layer()->setCornerRadius(3);
        return;
    }
    m_badgeLabel->layer()->setBorderColor(UIColor::whiteColor()->CGColor());
    m_badgeLabel->layer()->setBorderWidth(1);
    // Half of the 16-point height, so the ends are round.
    m_badgeLabel->layer()->setCornerRadius(8);
    m_badgeLabel->setText(*badge);
    CGFloat width = kBadgeHeight;
    // One UTF-16 unit, such as "5", keeps the width at 16 and makes a circle. Longer texts such as
    // "12" are measured, with 14 as the least width. A character that takes two units, as many
    // emoji do, is measured too.
    if (utf16Length(*badge) != 1) {
        // Font and text have to be set by now. Only the resulting width is used, as the frame is
        // replaced just below.
        m_badgeLabel->sizeToFit();
        width = std::max(kBadgeMinWidth, m_badgeLabel->frame().size.width);
    }
    // Starting at x 14, a 16-wide badge reaches to 30, ten points past the 20-wide icon. The
    // item's size does not count this, so the badge extends into the gap before the next item.
    m_badgeLabel->setFrame(CGRectMake(14, 7, width, kBadgeHeight));
}

std::shared_ptr<QVWCustomBarButtonViewItem> QVWCustomBarButtonViewItem::initWithTitle(const std::optional<std::string>& title,
    std::optional<TargetAction> action, unsigned style)
{
    auto item = std::make_shared<QVWCustomBarButtonViewItem>();
    item->m_action = std::move(action);
    item->m_title = title;
    item->m_style = style;
    item->m_itemType = 1;
    item->m_button = makeButton();
    std::optional<TextColors> colors = textColors(style);
    // Without colours the item still has its action, its type and an empty button, but gets no
    // title and no measured size.
    if (!colors)
        return item;
    auto font = UIFont::systemFontOfSize(kTextFontSize);
    auto normal = NSAttributedString::make(title.value_or(""), NSAttributes::withFont(font, colors->normal));
    auto disabled = NSAttributedString::make(title.value_or(""), NSAttributes::withFont(font, colors->disabled));
    // The colours are part of the attributed titles, so each state needs a title of its own.
    item->m_button->setAttributedTitle(normal, UIControlStateNormal);
    item->m_button->setAttributedTitle(normal, UIControlStateHighlighted);
    item->m_button->setAttributedTitle(disabled, UIControlStateDisabled);
    // The height here is that of the text, not 40; the row takes only the width from it.
    item->m_size = normal->boundingRectWithSize(CGSizeZero, NSStringDrawingUsesLineFragmentOrigin).size;
    return item;
}

std::shared_ptr<QVWCustomBarButtonViewItem> QVWCustomBarButtonViewItem::initWithImage(std::shared_ptr<UIImage> image,
    const std::optional<std::string>& urlStr, const std::optional<std::string>& title, std::optional<TargetAction> action)
{
    auto item = std::make_shared<QVWCustomBarButtonViewItem>();
    item->m_action = std::move(action);
    item->m_image = templateImage(image);
    item->m_title = title;
    item->m_itemType = 0;
    item->m_button = makeButton();

    item->m_titleImageView = UIImageView::make();
    // The image view has to be in the button before the constraints below tie the two together.
    // Image views and labels ignore touches by default, so taps on them still reach the button.
    item->m_button->addSubview(item->m_titleImageView);
    mas_makeConstraints(item->m_titleImageView, [&](MASConstraintMaker& make) {
        make.left().equalTo(item->m_button);
        make.centerY().equalTo(item->m_button);
        make.size().equalTo(CGSizeMake(kURLIconSide, kURLIconSide));
    });
    // A given image wins and the URL is then not used. When the icon is loaded instead, image()
    // stays null and the result does not pass through templateImage.
    if (item->m_image)
        item->m_titleImageView->setImage(item->m_image);
    else
        sd_setImageWithURL(*item->m_titleImageView, urlStr ? NSURL::URLWithString(*urlStr) : std::nullopt);

    // This size stands when there is no text; a nullopt or empty title adds no label.
    item->m_size = CGSizeMake(kIconWidth, kHeight);
    if (title && !title->empty()) {
        auto font = UIFont::systemFontOfSize(kTextFontSize);
        item->m_titLabel = UILabel::make();
        item->m_titLabel->setFont(font);
        item->m_titLabel->setTextColor(colorWithHex(kURLTitleHex));
        item->m_titLabel->setText(*title);
        item->m_button->addSubview(item->m_titLabel);
        mas_makeConstraints(item->m_titLabel, [&](MASConstraintMaker& make) {
            make.centerY().equalTo(item->m_titleImageView);
            // The label starts right at the icon's edge with no gap, which is why the width below
            // is just the sum of the two.
            make.left().equalTo(mas_right(item->m_titleImageView));
        });
        CGFloat width = NSAttributedString::make(*title, NSAttributes::withFont(font))->boundingRectWithSize(CGSizeZero, NSStringDrawingUsesLineFragmentOrigin).size.width;
        // A text 45 wide gives 45 + 20 = 65. The label carries no width constraint, so this sum
        // has to use the same font as the label.
        item->m_size = CGSizeMake(width + kURLIconSide, kHeight);
    }
    return item;
}
