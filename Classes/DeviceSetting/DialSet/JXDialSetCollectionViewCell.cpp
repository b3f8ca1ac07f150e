/*
 * Builds a tile with a dial picture and a selection mark beneath it. The constructor creates both
 * views and their constraints once; after that, updateCellWithJXDiaSetModel changes only the
 * picture and setSelected only the mark.
 */
#include "DeviceSetting/DialSet/JXDialSetCollectionViewCell.h"

#include "DeviceSetting/DialSet/JXDialSetModel.h"
#include "Masonry/UIView+MASAdditions.h"
#include "NSBundle+QVBluetoothUI.h"
#include "QVBluetoothUIKitFoundation/UIImage/NSBundle+QVBluetoothUIImage.h"
#include "SDWebImage/UIImageView+WebCache.h"
#include "graphics/UIColor.h"
#include "uikit/UIImageView.h"

namespace {

// Below UIKit's required priority of 1000, so centring gives way when it conflicts with the other
// constraints.
constexpr UILayoutPriority kDialCentrePriority = 700;
constexpr CGFloat kMarkBottomMargin = 2;

} // namespace

JXDialSetCollectionViewCell::JXDialSetCollectionViewCell(const CGRect& frame)
    : UICollectionViewCell(frame)
{
    const auto& content = contentView();
    m_dialImageView = UIImageView::make();
    m_dialImageView->setBackgroundColor(UIColor::grayColor());
    content->addSubview(m_dialImageView);
    // Centred where the tile has room for the picture and its mark below; a narrow screen's
    // tile is too short for both, so the picture moves up rather than the mark be cut.
    mas_makeConstraints(m_dialImageView, [&](MASConstraintMaker& make) {
        make.centerX().equalTo(content);
        make.centerY().equalTo(content).priority(kDialCentrePriority);
        // Required, so a picture that moves up stops at the tile's top edge.
        make.top().greaterThanOrEqualTo(content);
        make.width().equalTo(kDialWidth);
        make.height().equalTo(kDialHeight);
    });
    m_selectImageView = UIImageView::make();
    m_selectImageView->setBackgroundColor(UIColor::whiteColor());
    // Matches the unselected state a new cell starts in.
    m_selectImageView->setImage(qv_bluetoothUIImage("DB_ic_unselect_gray"));
    content->addSubview(m_selectImageView);
    mas_makeConstraints(m_selectImageView, [&](MASConstraintMaker& make) {
        make.centerX().equalTo(content);
        // Hangs the mark from the picture, so both move together. To stay centred, the picture
        // needs 10 points, the mark's height and 2 more points free below it.
        make.top().equalTo(mas_bottom(m_dialImageView)).offset(10);
        // Offsets count downwards, so the negative value keeps the mark 2 points above the bottom
        // edge.
        make.bottom().lessThanOrEqualTo(content).offset(-kMarkBottomMargin);
    });
}

void JXDialSetCollectionViewCell::updateCellWithJXDiaSetModel(const JXDialSetModel& model)
{
    // SDWebImage loads in the background and cancels the view's earlier load, so a reused cell
    // does not end up with the previous dial's picture.
    sd_setImageWithURL(*m_dialImageView, model.imageUrl);
}

void JXDialSetCollectionViewCell::setSelected(bool selected)
{
    // The base class keeps the selected state itself; without this call the mark would change but
    // the cell would not count as selected.
    UICollectionViewCell::setSelected(selected);
    m_selectImageView->setImage(qv_bluetoothUIImage(selected ? "DB_ic_multiselect_gray" : "DB_ic_unselect_gray"));
}
