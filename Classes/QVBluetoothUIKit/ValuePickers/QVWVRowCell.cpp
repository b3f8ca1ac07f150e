/*
 * Shows one centred text that fills the cell and takes its colour from the layout. The collection
 * view hands over new attributes as a row moves, and applyLayoutAttributes uses their alpha as a
 * blend factor between two colours instead of as transparency.
 */
#include "QVBluetoothUIKit/ValuePickers/QVWVRowCell.h"

#include "Masonry/UIView+MASAdditions.h"
#include "graphics/UIColor.h"
#include "graphics/UIFont.h"
#include "uikit/UICollectionViewLayoutAttributes.h"
#include "uikit/UILabel.h"

namespace {

constexpr CGFloat kGrey[] = { 182 / 255.0, 182 / 255.0, 182 / 255.0, 1 };
constexpr CGFloat kBlue[] = { 30 / 255.0, 171 / 255.0, 225 / 255.0, 1 };

// Linear blend: 0 gives grey and 1 gives blue. For red at 0.5 it is 182 + 0.5 * (30 - 182) = 106,
// over 255. Component 3 is 1 in both colours, so the text stays opaque.
CGFloat mix(int component, CGFloat amount)
{
    return kGrey[component] + amount * (kBlue[component] - kGrey[component]);
}

} // namespace

QVWVRowCell::QVWVRowCell(const CGRect& frame)
    : UICollectionViewCell(frame)
    , m_titleLabel(UILabel::make())
{
    m_titleLabel->setTextAlignment(NSTextAlignment::Center);
    m_titleLabel->setFont(UIFont::systemFontOfSize(20));
    m_titleLabel->setTextColor(UIColor::colorWithRed(kGrey[0], kGrey[1], kGrey[2], kGrey[3]));
    contentView()->addSubview(m_titleLabel);
}

void QVWVRowCell::updateConstraints()
{
    if (!m_hasAddedConstraints) {
        m_hasAddedConstraints = true;
        // Added once only, since this method can run again and would duplicate the constraints.
        mas_makeConstraints(m_titleLabel, [this](MASConstraintMaker& make) { make.edges().equalTo(contentView()); });
    }
    UICollectionViewCell::updateConstraints();
}

void QVWVRowCell::applyLayoutAttributes(const UICollectionViewLayoutAttributes& attributes)
{
    // The base call goes first because it may apply the attributes' alpha to the cell; the next
    // two lines set it back to opaque.
    UICollectionViewCell::applyLayoutAttributes(attributes);
    setAlpha(1);
    contentView()->setAlpha(1);
    const CGFloat amount = attributes.alpha();
    m_titleLabel->setTextColor(UIColor::colorWithRed(mix(0, amount), mix(1, amount), mix(2, amount), mix(3, amount)));
}
