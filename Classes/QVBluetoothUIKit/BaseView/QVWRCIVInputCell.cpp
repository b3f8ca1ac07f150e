/*
 * Draws one code box: a centred digit on a white rounded card, with an inner shadow layer that is
 * in the layer tree only while the box is highlighted. Setters ignore unchanged values, and layout
 * keeps the shadow the size of the box.
 */
#include "QVBluetoothUIKit/BaseView/QVWRCIVInputCell.h"

#include "Masonry/UIView+MASAdditions.h"
#include "QVBluetoothUIKit/BaseView/QVWAppearance.h"
#include "graphics/UIColor.h"
#include "graphics/UIFont.h"
#include "uikit/SetIfChanged.h"
#include "uikit/UILabel.h"

namespace {

constexpr CGFloat kDigitFontSize = 30;
constexpr CGFloat kCellCornerRadius = 4;

} // namespace

QVWRCIVInputCell::QVWRCIVInputCell(const CGRect& frame)
    : UIView(frame)
    , m_digitLabel(UILabel::make())
    , m_shadowLayer(QVInnerShadowLayer::layer())
{
    m_digitLabel->setTextAlignment(NSTextAlignment::Center);
    m_digitLabel->setTextColor(UIColor::colorWithRed(65 / 255.0, 65 / 255.0, 65 / 255.0, 1));
    m_digitLabel->setFont(qvw_mediumSystemFontOfSize(kDigitFontSize));
    addSubview(m_digitLabel);

    setBackgroundColor(UIColor::whiteColor());
    layer()->setCornerRadius(kCellCornerRadius);
    layer()->setShadowColor(UIColor::blackColor()->CGColor());
    layer()->setShadowOpacity(0.1);
    layer()->setShadowRadius(5);
    // No offset, so the faint outer shadow spreads evenly on all four sides.
    layer()->setShadowOffset(CGSizeZero);
    // The same radius as the card, so the inner shadow follows its corners.
    m_shadowLayer->setCornerRadius(kCellCornerRadius);
    setUserInteractionEnabled(false);
}

void QVWRCIVInputCell::setDigitText(std::string text)
{
    if (setIfChanged(m_digitText, std::move(text)))
        m_digitLabel->setText(m_digitText);
}

void QVWRCIVInputCell::setHightlighted(bool hightlighted)
{
    // Without a change there is nothing to attach or detach.
    if (!setIfChanged(m_hightlighted, hightlighted))
        return;
    if (m_hightlighted) {
        // Sized before it is attached, since highlighting alone need not trigger a layout pass.
        m_shadowLayer->setFrame(bounds());
        m_shadowLayer->updatePath();
        layer()->addSublayer(m_shadowLayer);
    } else {
        m_shadowLayer->removeFromSuperlayer();
    }
}

void QVWRCIVInputCell::updateConstraints()
{
    if (!m_hasAddedConstraints) {
        mas_makeConstraints(m_digitLabel, [this](MASConstraintMaker& make) { make.edges().equalTo(this); });
        m_hasAddedConstraints = true;
    }
    UIView::updateConstraints();
}

void QVWRCIVInputCell::layoutSubviews()
{
    UIView::layoutSubviews();
    // Done even while the layer is detached; the path is rebuilt after the frame because it has to
    // match the new size.
    m_shadowLayer->setFrame(bounds());
    m_shadowLayer->updatePath();
}
