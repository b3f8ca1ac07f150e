/*
 * Builds every subview a settings row may need once, in the constructor, and afterwards only
 * shows, hides and fills them. A new model goes through updateCellWithModel, which hides all of
 * them, then lets the row's style pick the ones to show and adjusts the value label's right edge.
 * Switch changes travel the other way, to the weakly held delegate together with the current
 * model. Selection and editing are hooked as well, because the cell draws its own check mark in
 * place of the table's.
 */
#include "BaseView/JXBaseSetTableViewCell.h"

#include "Masonry/UIView+MASAdditions.h"
#include "NSBundle+QVBluetoothUI.h"
#include "QVBluetoothUIKit/BaseView/QVWAppearance.h"
#include "QVBluetoothUIKitFoundation/FoundationExtension/UIColor+Hex.h"
#include "QVBluetoothUIKitFoundation/UIImage/NSBundle+QVBluetoothUIImage.h"
#include "graphics/UIColor.h"
#include "graphics/UIFont.h"
#include "graphics/UIImage.h"
#include "uikit/UIButton.h"
#include "uikit/UIImageView.h"
#include "uikit/UILabel.h"
#include "uikit/UISwitch.h"
#include "uikit/UITableViewCellEditControl.h"

namespace {

constexpr CGFloat kSideInset = 15;
constexpr CGFloat kValueGap = 20;
constexpr CGFloat kArrowGap = 10;

} // namespace

JXBaseSetTableViewCell::JXBaseSetTableViewCell(UITableViewCellStyle style, std::optional<std::string> reuseIdentifier)
    : UITableViewCell(style, std::move(reuseIdentifier))
{
    createUI();
    // Turns off the table's highlight; a check-mark row shows its selection through its image
    // instead.
    setSelectionStyle(UITableViewCellSelectionStyle::None);
}

void JXBaseSetTableViewCell::createUI()
{
    const auto& content = contentView();

    m_titleLabel = UILabel::make();
    m_titleLabel->setText("");
    m_titleLabel->setFont(UIFont::systemFontOfSize(16));
    m_titleLabel->setTextColor(UIColor::blackColor());
    m_titleLabel->setTextAlignment(NSTextAlignment::Left);
    // At 1000 the title hugs its text, so spare width goes to the value label or whatever a
    // subclass pins to the title's trailing edge.
    m_titleLabel->setContentHuggingPriority(1000, UILayoutConstraintAxis::Horizontal);
    content->addSubview(m_titleLabel);
    mas_makeConstraints(m_titleLabel, [&](MASConstraintMaker& make) {
        make.leading().equalTo(content).offset(kSideInset);
        make.centerY().equalTo(content);
    });

    m_subContentLabel = UILabel::make();
    m_subContentLabel->setText("");
    m_subContentLabel->setFont(UIFont::systemFontOfSize(14));
    m_subContentLabel->setTextColor(colorWithRGB(182, 182, 182));
    m_subContentLabel->setTextAlignment(NSTextAlignment::Right);
    m_subContentLabel->setHidden(true);
    content->addSubview(m_subContentLabel);
    mas_makeConstraints(m_subContentLabel, [&](MASConstraintMaker& make) {
        make.leading().equalTo(mas_trailing(m_titleLabel)).offset(kValueGap);
        // This trailing distance is the one updateCellWithModel changes later; it leaves room for
        // the arrow in rows that show one.
        make.trailing().equalTo(content).offset(-kSideInset);
        make.centerY().equalTo(content);
    });

    m_rightImage = UIImageView::make();
    m_rightImage->setImage(qv_bluetoothUIImage("Mine_zh_icn_arrow"));
    m_rightImage->setHidden(true);
    content->addSubview(m_rightImage);
    mas_makeConstraints(m_rightImage, [&](MASConstraintMaker& make) {
        make.trailing().equalTo(content).offset(-kSideInset);
        make.centerY().equalTo(content);
    });

    m_switchControl = UISwitch::make();
    m_switchControl->setOnTintColor(qvw_brandBlueColor());
    m_switchControl->setHidden(true);
    content->addSubview(m_switchControl);
    mas_makeConstraints(m_switchControl, [&](MASConstraintMaker& make) {
        make.trailing().equalTo(content).offset(-kSideInset);
        make.centerY().equalTo(content);
    });

    m_unbindButton = UIButton::buttonWithType(UIButtonType::Custom);
    m_unbindButton->setTitle("解除绑定", UIControlStateNormal);
    m_unbindButton->setTitleColor(UIColor::blackColor(), UIControlStateNormal);
    m_unbindButton->titleLabel()->setFont(UIFont::systemFontOfSize(16));
    // Half of the height of 50 set below, so both ends of the button are half circles.
    m_unbindButton->layer()->setCornerRadius(25);
    m_unbindButton->layer()->setBorderWidth(1);
    m_unbindButton->layer()->setBorderColor(colorWithRGB(182, 182, 182)->CGColor());
    m_unbindButton->setHidden(true);
    content->addSubview(m_unbindButton);
    mas_makeConstraints(m_unbindButton, [&](MASConstraintMaker& make) {
        make.center().equalTo(content);
        make.width().equalTo(220);
        make.height().equalTo(50);
    });

    m_rightSelectImageView = UIImageView::make();
    m_rightSelectImageView->setImage(qv_bluetoothUIImage("DB_ic_unselect_gray"));
    m_rightSelectImageView->setHidden(true);
    content->addSubview(m_rightSelectImageView);
    mas_makeConstraints(m_rightSelectImageView, [&](MASConstraintMaker& make) {
        make.trailing().equalTo(content).offset(-kSideInset);
        make.centerY().equalTo(content);
    });

    // The cell owns the switch, so the switch's block never outlives the cell it points at.
    m_switchControl->addAction([this](UIControl&) { switchSatusChanged(*m_switchControl); }, UIControlEventValueChanged);
}

void JXBaseSetTableViewCell::switchSatusChanged(UISwitch& control)
{
    // The model is passed on unchanged, still with its old switchIsOpne; it is null when the cell
    // has no row. With no living delegate the change is dropped.
    if (auto delegate = m_delegate.lock())
        delegate->switchOn(control.isOn(), m_cellModel);
}

void JXBaseSetTableViewCell::setSelected(bool selected, bool animated)
{
    // The base goes first, because updateCheckMark reads the new state back through isSelected().
    UITableViewCell::setSelected(selected, animated);
    updateCheckMark();
}

void JXBaseSetTableViewCell::updateCheckMark()
{
    // A hidden check mark means the row has another style. Its image may go stale meanwhile, which
    // is why updateCellWithModel refreshes it when it shows the view.
    if (m_rightSelectImageView->isHidden())
        return;
    m_rightSelectImageView->setImage(qv_bluetoothUIImage(isSelected() ? "DB_ic_multiselect_gray" : "DB_ic_unselect_gray"));
}

void JXBaseSetTableViewCell::setEditing(bool editing, bool)
{
    // The base gets false whatever the caller asked for; the animation argument is ignored.
    UITableViewCell::setEditing(editing, false);
    // The table's tick marks would sit beside this cell's own check mark.
    for (const auto& subview : subviews())
        if (auto control = std::dynamic_pointer_cast<UITableViewCellEditControl>(subview))
            control->imageView()->setImage(nullptr);
}

void JXBaseSetTableViewCell::updateCellWithModel(const std::shared_ptr<JXBaseSetCellModel>& model)
{
    // Stored before the null check, so a cell cleared with null no longer reports its former row
    // to the delegate.
    m_cellModel = model;
    for (UIView* view : { static_cast<UIView*>(m_rightImage.get()), static_cast<UIView*>(m_subContentLabel.get()),
             static_cast<UIView*>(m_switchControl.get()), static_cast<UIView*>(m_unbindButton.get()), static_cast<UIView*>(m_titleLabel.get()),
             static_cast<UIView*>(m_rightSelectImageView.get()) })
        view->setHidden(true);
    // Everything is hidden by now, so a null model leaves a blank cell.
    if (!model)
        return;

    auto showTitle = [&] {
        m_titleLabel->setHidden(false);
        m_titleLabel->setText(model->titleStr);
    };
    // The alignment is set on every use, since a reused label still has that of its last row: left
    // beside a switch, right elsewhere.
    auto showValue = [&](NSTextAlignment alignment) {
        m_subContentLabel->setHidden(false);
        m_subContentLabel->setText(model->subStr);
        m_subContentLabel->setTextAlignment(alignment);
    };
    const auto& content = contentView();
    switch (model->cellStyle) {
    case JXBaseSetCellStyle::TitleArrow:
        showTitle();
        m_rightImage->setHidden(false);
        break;
    case JXBaseSetCellStyle::TitleValueSwitch:
        showTitle();
        showValue(NSTextAlignment::Left);
        m_switchControl->setHidden(false);
        // Set without animation, so a reused cell does not visibly slide from the last row's state
        // to this one's.
        m_switchControl->setOn(model->switchIsOpne, false);
        // The cell may have shown an arrow row before; this puts the trailing distance back to 15.
        mas_updateConstraints(m_subContentLabel, [&](MASConstraintMaker& make) {
            make.leading().equalTo(mas_trailing(m_titleLabel)).offset(kValueGap);
            make.trailing().equalTo(content).offset(-kSideInset);
            make.centerY().equalTo(content);
        });
        break;
    case JXBaseSetCellStyle::TitleValue:
        showTitle();
        showValue(NSTextAlignment::Right);
        // Undoes the wider distance an arrow row may have left on the label.
        mas_updateConstraints(m_subContentLabel, [&](MASConstraintMaker& make) { make.trailing().equalTo(content).offset(-kSideInset); });
        break;
    case JXBaseSetCellStyle::TitleValueArrow: {
        showTitle();
        showValue(NSTextAlignment::Right);
        m_rightImage->setHidden(false);
        // The value ends left of the arrow: with an arrow 8 points wide the distance is 10 + 8 +
        // 15 = 33. Without an image the width counts as 0 and 25 remains.
        CGFloat arrowWidth = m_rightImage->image() ? m_rightImage->image()->size().width : 0;
        mas_updateConstraints(m_subContentLabel, [&](MASConstraintMaker& make) {
            make.trailing().equalTo(content).offset(-(kArrowGap + arrowWidth + kSideInset));
        });
        break;
    }
    case JXBaseSetCellStyle::UnbindButton:
        m_unbindButton->setHidden(false);
        break;
    case JXBaseSetCellStyle::TitleCheckMark:
        showTitle();
        m_rightSelectImageView->setHidden(false);
        // Must follow the unhiding above, since updateCheckMark returns at once for a hidden image
        // and would leave the last row's tick.
        updateCheckMark();
        break;
    default:
        break;
    }
}
