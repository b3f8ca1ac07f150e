/*
 * Draws one row of a device list, with the name at the leading edge, a tag right after it, a
 * selection mark at the trailing edge and a thin line below. The constructor creates and
 * constrains the subviews once, so a reused cell only has its content changed. That content comes
 * in by two separate routes: setUpWithRawDeviceInfo sets the name and the tag, and setSelected
 * swaps the mark.
 */
#include "DeviceBind/_QVWBSBSDVDeviceCell.h"

#include "DeviceBind/JXBindLayoutMetrics.h"
#include "Masonry/UIView+MASAdditions.h"
#include "NSBundle+QVBluetoothUI.h"
#include "QVBluetoothUIKit/BaseView/QVWAppearance.h"
#include "QVBluetoothUIKitFoundation/FoundationExtension/UIColor+Hex.h"
#include "QVBluetoothUIKitFoundation/UIImage/NSBundle+QVBluetoothUIImage.h"
#include "QVDeviceManager/Interface/Model/QVDevice.h"
#include "graphics/UIColor.h"
#include "graphics/UIFont.h"
#include "uikit/UIImageView.h"
#include "uikit/UILabel.h"

namespace {

// Shared by the name, the line and the mark, so the name and the line start at the same place.
constexpr CGFloat kCellSideMargin = 20;
constexpr CGFloat kLineHeight = 0.5;

} // namespace

_QVWBSBSDVDeviceCell::_QVWBSBSDVDeviceCell(UITableViewCellStyle style, std::optional<std::string> reuseIdentifier)
    : UITableViewCell(style, std::move(reuseIdentifier))
{
    setBackgroundColor(UIColor::whiteColor());
    // Turns off the system's highlight, which leaves the mark's image to show the selection.
    setSelectionStyle(UITableViewCellSelectionStyle::None);
    commonInit();
}

void _QVWBSBSDVDeviceCell::commonInit()
{
    // Must come first: the calls below add and constrain the views it creates.
    initializedPrivateViews();
    const auto& content = contentView();
    content->addSubview(m_titleLabel);
    content->addSubview(m_detailLabel);
    content->addSubview(m_selectionIndicator);
    // The line between rows; the list hides it on its last row.
    content->addSubview(m_bottomLineView);
    mas_makeConstraints(m_titleLabel, [&](MASConstraintMaker& make) {
        make.leading().equalTo(content).offset(kCellSideMargin);
        // Stretched over the full height, where a label centres its text vertically, in line with
        // the tag and the mark.
        make.top().bottom().equalTo(content);
    });
    mas_makeConstraints(m_detailLabel, [&](MASConstraintMaker& make) {
        // No offset, so the tag moves with the length of the name.
        make.leading().equalTo(mas_trailing(m_titleLabel));
        make.centerY().equalTo(content);
    });
    mas_makeConstraints(m_selectionIndicator, [&](MASConstraintMaker& make) {
        make.trailing().equalTo(content).offset(-kCellSideMargin);
        make.centerY().equalTo(content);
    });
    mas_makeConstraints(m_bottomLineView, [&](MASConstraintMaker& make) {
        make.leading().equalTo(content).offset(kCellSideMargin);
        // The line is inset on the leading side only and runs out to the trailing edge.
        make.trailing().bottom().equalTo(content);
        make.height().equalTo(kLineHeight);
    });
}

void _QVWBSBSDVDeviceCell::initializedPrivateViews()
{
    m_titleLabel = UILabel::make();
    m_titleLabel->setFont(qvw_mediumSystemFontOfSize(18));
    m_titleLabel->setTextColor(colorWithRGB(65, 65, 65));
    m_titleLabel->setContentHuggingPriority(UILayoutPriorityDefaultLow, UILayoutConstraintAxis::Horizontal);
    m_titleLabel->setContentCompressionResistancePriority(UILayoutPriorityDefaultLow, UILayoutConstraintAxis::Horizontal);

    m_detailLabel = UILabel::make();
    // The text is set once here; afterwards only the tag's visibility changes.
    m_detailLabel->setText(kNearestTag);
    m_detailLabel->setFont(UIFont::systemFontOfSize(14));
    m_detailLabel->setTextColor(colorWithHex("9F9F9F"));

    m_selectionIndicator = UIImageView::make();
    m_selectionIndicator->setImage(qv_bluetoothUIImage("icn_choiced"));
    m_selectionIndicator->setContentHuggingPriority(UILayoutPriorityDefaultHigh, UILayoutConstraintAxis::Horizontal);
    m_selectionIndicator->setContentCompressionResistancePriority(UILayoutPriorityDefaultHigh, UILayoutConstraintAxis::Horizontal);

    m_bottomLineView = UIView::make();
    m_bottomLineView->setBackgroundColor(colorWithRGB(233, 233, 233));
}

void _QVWBSBSDVDeviceCell::setUpWithRawDeviceInfo(const std::shared_ptr<QVDevice>& device, const std::optional<QVEProductInfo>&, bool,
    bool showTagView)
{
    // A null device empties the name, so a reused row does not keep showing the previous one.
    m_titleLabel->setText(device ? device->name() : std::string());
    // Set in both directions on every call, since a reused row may still show the tag from its
    // last use.
    m_detailLabel->setHidden(!showTagView);
}

void _QVWBSBSDVDeviceCell::setSelected(bool selected, bool animated)
{
    // The base call comes first so that the cell's own selected state is updated along with the
    // mark.
    UITableViewCell::setSelected(selected, animated);
    // The image is swapped at once, whether or not the change is animated.
    m_selectionIndicator->setImage(qv_bluetoothUIImage(selected ? "icn_choiced" : "icn_unchoiced"));
}
