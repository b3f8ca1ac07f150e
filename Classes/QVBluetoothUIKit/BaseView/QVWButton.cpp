/*
 * Draws a button whose background is either a gradient layer or a flat colour with an optional
 * border. Applying a style fills the gradient lists and title colours kept in the members; the
 * state setters then choose among those lists, while UIButton switches the title colours by
 * itself. Layout finishes the shape, because the gradient's frame and the automatic radius depend
 * on the final bounds.
 */
#include "QVBluetoothUIKit/BaseView/QVWButton.h"

#include "QVBluetoothUIKit/BaseView/QVWAppearance.h"
#include "QVBluetoothUIKitFoundation/FoundationExtension/UIColor+Hex.h"
#include "graphics/UIColor.h"
#include "graphics/UIFont.h"
#include "uikit/CAGradientLayer.h"
#include "uikit/UILabel.h"

#include <algorithm>

namespace {

constexpr CGFloat kButtonTitleFontSize = 16;
constexpr CGFloat kBorderWidth = 1;
constexpr CGFloat kSolidCornerRadius = 6;
constexpr const char* kPressedBorderHex = "B6B6B6";
constexpr const char* kGrayBorderHex = "9B9B9B";

// The two end colours of a gradient; giving the same colour twice yields a flat fill.
std::vector<CGColorRef> pair(const char* from, const char* to)
{
    return { colorWithHex(from)->CGColor(), colorWithHex(to)->CGColor() };
}

} // namespace

QVWButton::QVWButton(const CGRect& frame)
    : UIButton(frame, UIButtonType::Custom)
{
    commonInitWithStyle(QVWButtonStyle::GradientBlue);
}

std::shared_ptr<QVWButton> QVWButton::initWithButtonStyle(QVWButtonStyle style)
{
    // The constructor has already applied GradientBlue, so this is a second pass over the same
    // button. What the requested style leaves unset keeps its value from the first pass, which is
    // also how an unknown style number ends up looking like style 0.
    auto button = make();
    button->commonInitWithStyle(style);
    return button;
}

void QVWButton::commonInitWithStyle(QVWButtonStyle style)
{
    // Has to come before applyStyle, since SolidBlue and BlueOutline replace the automatic radius
    // with their own.
    setCornerRediu(kAutomaticCornerRadius);
    m_style = style;
    titleLabel()->setFont(UIFont::systemFontOfSize(kButtonTitleFontSize));
    // The second pass reuses the layer from the first; without this check the button would gather
    // two gradients. Index 0 keeps the layer beneath the title.
    if (!m_backGradientLayer) {
        m_backGradientLayer = CAGradientLayer::layer();
        m_backGradientLayer->setStartPoint(CGPointMake(0, 0));
        m_backGradientLayer->setEndPoint(CGPointMake(1, 1));
        layer()->insertSublayer(m_backGradientLayer, 0);
    }
    applyStyle(style);
    // Only now are the lists and title colours those of the style, so copying them to the layer
    // and the button has to follow applyStyle.
    m_backGradientLayer->setColors(m_normalBackGradientLayerColors);
    setTitleColor(m_disableStateTitleColor, UIControlStateDisabled);
    setTitleColor(m_normalStateTitleColor, UIControlStateNormal);
    setTitleColor(m_highlightStateTitleColor, UIControlStateHighlighted);
}

void QVWButton::setBorder(const std::shared_ptr<UIColor>& color)
{
    CGColorRef border = color->CGColor();
    // The exact comparison of widths works because the width is set from this same constant.
    if (layer()->borderWidth() == kBorderWidth && CGColorEqualToColor(layer()->borderColor(), border))
        return;
    layer()->setBorderColor(std::move(border));
    layer()->setBorderWidth(kBorderWidth);
}

void QVWButton::applyStyle(QVWButtonStyle style)
{
    // The flat styles hide the layer instead of removing it, so the state setters can go on
    // assigning gradient colours to it without any visible effect. Nothing in this class shows it
    // again, so a flat style has to be the last one applied.
    auto hideGradient = [this](const std::shared_ptr<UIColor>& background) {
        setBackgroundColor(background);
        m_backGradientLayer->setHidden(true);
    };
    switch (style) {
    case QVWButtonStyle::GradientBlue:
        m_normalBackGradientLayerColors = pair("2EBAFF", "2479FF");
        m_highlightedBackGradientLayerColors = pair("1D6CE2", "1D6CE2");
        m_disabledBackGradientLayerColors = pair("90DEFF", "87ACFF");
        m_normalStateTitleColor = UIColor::whiteColor();
        m_highlightStateTitleColor = UIColor::whiteColor();
        m_disableStateTitleColor = UIColor::whiteColor();
        break;
    case QVWButtonStyle::GradientWhite:
        m_normalBackGradientLayerColors = pair("FFFFFF", "FFFFFF");
        m_highlightedBackGradientLayerColors = pair("F8F8F8", "F8F8F8");
        m_disabledBackGradientLayerColors = pair("FFFFFF", "FFFFFF");
        m_normalStateTitleColor = colorWithHex("0093CB");
        m_highlightStateTitleColor = colorWithHex("46B4DD");
        m_disableStateTitleColor = colorWithHex("0093CB");
        break;
    case QVWButtonStyle::WhiteGrayBorder:
        hideGradient(UIColor::whiteColor());
        setBorder(colorWithHex(kGrayBorderHex));
        m_normalStateTitleColor = colorWithHex("414141");
        m_highlightStateTitleColor = colorWithHex(kPressedBorderHex);
        break;
    case QVWButtonStyle::WhiteBlueBorder:
        hideGradient(UIColor::whiteColor());
        setBorder(qvw_brandBlueColor());
        m_normalStateTitleColor = qvw_brandBlueColor();
        m_highlightStateTitleColor = colorWithHex(kPressedBorderHex);
        break;
    case QVWButtonStyle::ClearWhiteBorder:
        hideGradient(UIColor::clearColor());
        setBorder(UIColor::whiteColor());
        m_normalStateTitleColor = UIColor::whiteColor();
        m_highlightStateTitleColor = colorWithHex(kPressedBorderHex);
        break;
    case QVWButtonStyle::ClearGrayBorder:
        hideGradient(UIColor::clearColor());
        setBorder(colorWithHex(kGrayBorderHex));
        m_normalStateTitleColor = colorWithHex(kGrayBorderHex);
        m_highlightStateTitleColor = colorWithHex(kPressedBorderHex);
        break;
    case QVWButtonStyle::SolidBlue:
        hideGradient(qvw_actionBlueColor());
        // The highlighted and disabled titles stay white from the style 0 pass.
        m_normalStateTitleColor = UIColor::whiteColor();
        setCornerRediu(kSolidCornerRadius);
        break;
    case QVWButtonStyle::BlueOutline:
        hideGradient(UIColor::clearColor());
        setBorder(qvw_actionBlueColor());
        m_normalStateTitleColor = qvw_actionBlueColor();
        setCornerRediu(kSolidCornerRadius);
        break;
    default:
        break;
    }
}

void QVWButton::setEnabled(bool enabled)
{
    UIButton::setEnabled(enabled);
    // UIButton keeps a title colour for each state but knows nothing of the gradient layer, so its
    // colours are swapped by hand here.
    m_backGradientLayer->setColors(enabled ? m_normalBackGradientLayerColors : m_disabledBackGradientLayerColors);
}

void QVWButton::setGrayEnble(bool grayEnble)
{
    m_grayEnble = grayEnble;
    m_backGradientLayer->setColors(grayEnble ? m_disabledBackGradientLayerColors : m_normalBackGradientLayerColors);
}

void QVWButton::setHighlighted(bool highlighted)
{
    // The base class runs before the grey check, so a greyed button still takes its highlighted
    // title colour; only the background holds still.
    UIButton::setHighlighted(highlighted);
    if (m_grayEnble)
        return;
    m_backGradientLayer->setColors(highlighted ? m_highlightedBackGradientLayerColors : m_normalBackGradientLayerColors);
    // This is the one style whose border follows the press: it turns from 9B9B9B to B6B6B6, the
    // shade its highlighted title also takes.
    if (m_style == QVWButtonStyle::WhiteGrayBorder)
        layer()->setBorderColor(colorWithHex(highlighted ? kPressedBorderHex : kGrayBorderHex)->CGColor());
}

void QVWButton::setCornerRediu(CGFloat radius)
{
    m_cornerRediu = radius;
    // The automatic radius is only known after layout; until then the corners are square.
    layer()->setCornerRadius(std::max<CGFloat>(0, radius));
}

void QVWButton::layoutSubviews()
{
    UIButton::layoutSubviews();
    CGFloat width = bounds().size.width;
    // A square as wide as the button; the button clips it to its own shape.
    m_backGradientLayer->setFrame(CGRectMake(0, 0, width, width));
    // A height of 50 gives a radius of 25, worked out anew whenever the height changes. A fixed
    // radius is already on the layer from setCornerRediu and is left alone.
    if (m_cornerRediu == kAutomaticCornerRadius)
        layer()->setCornerRadius(bounds().size.height / 2);
    layer()->setMasksToBounds(true);
}
