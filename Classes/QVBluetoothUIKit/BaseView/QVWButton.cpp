#include "QVBluetoothUIKit/BaseView/QVWButton.h"

#include "QVBluetoothUIKitFoundation/FoundationExtension/UIColor+Hex.h"
#include "graphics/UIColor.h"
#include "graphics/UIFont.h"
#include "uikit/CAGradientLayer.h"
#include "uikit/UILabel.h"

#include <algorithm>

namespace {

constexpr CGFloat kTitleFontSize = 16;
constexpr CGFloat kBorderWidth = 1;
constexpr CGFloat kSolidCornerRadius = 6;
constexpr const char* kPressedBorderHex = "B6B6B6";
constexpr const char* kGrayBorderHex = "9B9B9B";

std::vector<CGColorRef> pair(const char* from, const char* to)
{
    return { colorWithHex(from)->CGColor(), colorWithHex(to)->CGColor() };
}

} // namespace

QVWButton::QVWButton(const CGRect& frame)
    : UIButton(frame, UIButtonType::Custom)
{
    commonInitWithStyle(QVWButtonStyleGradientBlue);
}

std::shared_ptr<QVWButton> QVWButton::initWithButtonStyle(int style)
{
    auto button = make();
    button->commonInitWithStyle(style);
    return button;
}

void QVWButton::commonInitWithStyle(int style)
{
    setCornerRediu(kAutomaticCornerRadius);
    m_style = style;
    titleLabel()->setFont(UIFont::systemFontOfSize(kTitleFontSize));
    if (!m_backGradientLayer) {
        m_backGradientLayer = CAGradientLayer::layer();
        m_backGradientLayer->setStartPoint(CGPointMake(0, 0));
        m_backGradientLayer->setEndPoint(CGPointMake(1, 1));
        layer()->insertSublayer(m_backGradientLayer, 0);
    }
    applyStyle(style);
    m_backGradientLayer->setColors(m_normalBackGradientLayerColors);
    setTitleColor(m_disableStateTitleColor, UIControlStateDisabled);
    setTitleColor(m_normalStateTitleColor, UIControlStateNormal);
    setTitleColor(m_highlightStateTitleColor, UIControlStateHighlighted);
}

void QVWButton::setBorder(const char* hex)
{
    layer()->setBorderColor(colorWithHex(hex)->CGColor());
    layer()->setBorderWidth(kBorderWidth);
}

void QVWButton::applyStyle(int style)
{
    auto hideGradient = [this](const std::shared_ptr<UIColor>& background) {
        setBackgroundColor(background);
        m_backGradientLayer->setHidden(true);
    };
    switch (style) {
    case QVWButtonStyleGradientBlue:
        m_normalBackGradientLayerColors = pair("2EBAFF", "2479FF");
        m_highlightedBackGradientLayerColors = pair("1D6CE2", "1D6CE2");
        m_disabledBackGradientLayerColors = pair("90DEFF", "87ACFF");
        m_normalStateTitleColor = UIColor::whiteColor();
        m_highlightStateTitleColor = UIColor::whiteColor();
        m_disableStateTitleColor = UIColor::whiteColor();
        break;
    case QVWButtonStyleGradientWhite:
        m_normalBackGradientLayerColors = pair("FFFFFF", "FFFFFF");
        m_highlightedBackGradientLayerColors = pair("F8F8F8", "F8F8F8");
        m_disabledBackGradientLayerColors = pair("FFFFFF", "FFFFFF");
        m_normalStateTitleColor = colorWithHex("0093CB");
        m_highlightStateTitleColor = colorWithHex("46B4DD");
        m_disableStateTitleColor = colorWithHex("0093CB");
        break;
    case QVWButtonStyleWhiteGrayBorder:
        hideGradient(UIColor::whiteColor());
        setBorder(kGrayBorderHex);
        m_normalStateTitleColor = colorWithHex("414141");
        m_highlightStateTitleColor = colorWithHex(kPressedBorderHex);
        break;
    case QVWButtonStyleWhiteBlueBorder:
        hideGradient(UIColor::whiteColor());
        setBorder("1EABE1");
        m_normalStateTitleColor = colorWithHex("1EABE1");
        m_highlightStateTitleColor = colorWithHex(kPressedBorderHex);
        break;
    case QVWButtonStyleClearWhiteBorder:
        hideGradient(UIColor::clearColor());
        setBorder("FFFFFF");
        m_normalStateTitleColor = UIColor::whiteColor();
        m_highlightStateTitleColor = colorWithHex(kPressedBorderHex);
        break;
    case QVWButtonStyleClearGrayBorder:
        hideGradient(UIColor::clearColor());
        setBorder(kGrayBorderHex);
        m_normalStateTitleColor = colorWithHex(kGrayBorderHex);
        m_highlightStateTitleColor = colorWithHex(kPressedBorderHex);
        break;
    case QVWButtonStyleSolidBlue:
        hideGradient(colorWithHex("5D8DE4"));
        m_normalStateTitleColor = UIColor::whiteColor();
        setCornerRediu(kSolidCornerRadius);
        break;
    case QVWButtonStyleBlueOutline:
        hideGradient(UIColor::clearColor());
        setBorder("5D8DE4");
        m_normalStateTitleColor = colorWithHex("5D8DE4");
        setCornerRediu(kSolidCornerRadius);
        break;
    default:
        break;
    }
}

void QVWButton::setEnabled(bool enabled)
{
    UIButton::setEnabled(enabled);
    m_backGradientLayer->setColors(enabled ? m_normalBackGradientLayerColors : m_disabledBackGradientLayerColors);
}

void QVWButton::setGrayEnble(bool grayEnble)
{
    m_grayEnble = grayEnble;
    m_backGradientLayer->setColors(grayEnble ? m_disabledBackGradientLayerColors : m_normalBackGradientLayerColors);
}

void QVWButton::setHighlighted(bool highlighted)
{
    UIButton::setHighlighted(highlighted);
    if (m_grayEnble)
        return;
    m_backGradientLayer->setColors(highlighted ? m_highlightedBackGradientLayerColors : m_normalBackGradientLayerColors);
    if (m_style == QVWButtonStyleWhiteGrayBorder)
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
    if (m_cornerRediu == kAutomaticCornerRadius)
        layer()->setCornerRadius(bounds().size.height / 2);
    layer()->setMasksToBounds(true);
}
