/*
 * Keeps a row's state and turns it into subviews and frames. Setters record a value, then adjust
 * the affected views or ask for a layout pass; the labels, image view, accessory mark, selection
 * background and editing controls are made only when needed. layoutSubviews works inwards from the
 * cell's edges, giving the editing controls and accessory their room first and the content view
 * what is left. layoutContent then divides that remainder among image, text and detail according
 * to the cell's style.
 */
#include "UITableViewCell.h"

#include "SetIfChanged.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UITableViewCellDisclosureView.h"
#include "UITableViewCellEditControl.h"
#include "UITableViewCellReorderControl.h"
#include "graphics/UIColor.h"
#include "graphics/UIFont.h"
#include "graphics/UIImage.h"
#include "uikit/SetIfChanged.h"

#include <algorithm>

namespace {

constexpr CGFloat kSeparatorHeight = 0.5;
constexpr CGFloat kLabelGap = 8;
constexpr CGFloat kValue2TextWidth = 67;

// Gives null for None, which setAccessoryType turns into an empty label text.
const char* markForAccessory(UITableViewCellAccessoryType type)
{
    switch (type) {
    case UITableViewCellAccessoryType::DisclosureIndicator:
        return "\u203A";
    case UITableViewCellAccessoryType::Checkmark:
        return "\u2713";
    case UITableViewCellAccessoryType::DetailButton:
        return "\u24D8";
    case UITableViewCellAccessoryType::DetailDisclosureButton:
        return "\u24D8 \u203A";
    case UITableViewCellAccessoryType::None:
        break;
    }
    return nullptr;
}

} // namespace

// The 320 by 44 frame is only a starting size, since layoutSubviews recomputes the content view
// from the cell's bounds. The separator starts hidden, so it appears only after
// setSeparatorHidden(false).
UITableViewCell::UITableViewCell(UITableViewCellStyle style, std::optional<std::string> reuseIdentifier)
    : UIView(CGRectMake(0, 0, 320, 44))
    , m_style(style)
    , m_reuseIdentifier(std::move(reuseIdentifier))
    , m_contentView(UIView::make(CGRectMake(0, 0, 320, 44)))
    , m_separator(UIView::make())
{
    setBackgroundColor(UIColor::whiteColor());
    m_contentView->setBackgroundColor(UIColor::clearColor());
    m_contentView->setOpaque(false);
    addSubview(m_contentView);
    m_separator->setBackgroundColor(UIColor::colorWithWhite(0.78, 1));
    m_separator->setHidden(true);
    addSubview(m_separator);
}

UITableViewCell::~UITableViewCell() = default;

// --- Content ---

std::shared_ptr<UILabel> UITableViewCell::textLabel()
{
    if (!m_textLabel) {
        m_textLabel = UILabel::make();
        m_textLabel->setFont(UIFont::systemFontOfSize(17));
        m_contentView->addSubview(m_textLabel);
        // The new label has no useful frame until layoutContent places it.
        setNeedsLayout();
    }
    return m_textLabel;
}

std::shared_ptr<UILabel> UITableViewCell::detailTextLabel()
{
    // Callers must check for null here, as a Default cell never makes a detail label.
    if (m_style == UITableViewCellStyle::Default)
        return nullptr;
    if (!m_detailTextLabel) {
        m_detailTextLabel = UILabel::make();
        // Subtitle stacks the detail under the text and gets the small font; Value1 and Value2 set
        // both side by side at 17.
        const bool small = m_style == UITableViewCellStyle::Subtitle;
        m_detailTextLabel->setFont(UIFont::systemFontOfSize(small ? 12 : 17));
        if (m_style == UITableViewCellStyle::Value1)
            m_detailTextLabel->setTextColor(UIColor::grayColor());
        m_contentView->addSubview(m_detailTextLabel);
        setNeedsLayout();
    }
    return m_detailTextLabel;
}

std::shared_ptr<UIImageView> UITableViewCell::imageView()
{
    if (!m_imageView) {
        m_imageView = UIImageView::make();
        m_contentView->addSubview(m_imageView);
        setNeedsLayout();
    }
    return m_imageView;
}

void UITableViewCell::setBackgroundView(std::shared_ptr<UIView> view)
{
    if (m_backgroundView == view)
        return;
    if (m_backgroundView)
        m_backgroundView->removeFromSuperview();
    m_backgroundView = std::move(view);
    // Index 0 keeps this view behind everything. A selection background already at 0 moves up to
    // 1, the same order updateSelectionBackground produces.
    if (m_backgroundView)
        insertSubview(m_backgroundView, 0);
    setNeedsLayout();
}

std::shared_ptr<UIView> UITableViewCell::selectedBackgroundView()
{
    if (!m_selectedBackgroundView) {
        m_selectedBackgroundView = UIView::make();
        m_selectedBackgroundView->setBackgroundColor(UIColor::colorWithWhite(0.85, 1));
        // The member must be assigned before this call: if the cell is selected,
        // updateSelectionBackground calls back into this getter, and the non-null member ends the
        // recursion.
        updateSelectionBackground(false);
    }
    return m_selectedBackgroundView;
}

void UITableViewCell::setSelectedBackgroundView(std::shared_ptr<UIView> view)
{
    if (m_selectedBackgroundView == view)
        return;
    if (m_selectedBackgroundView)
        m_selectedBackgroundView->removeFromSuperview();
    m_selectedBackgroundView = std::move(view);
    // Puts the new view in place at once if the cell is selected or highlighted. Passing null in
    // that state brings back the default grey view, because the update asks
    // selectedBackgroundView() for one.
    updateSelectionBackground(false);
}

// --- Accessory ---

void UITableViewCell::setAccessoryType(UITableViewCellAccessoryType type)
{
    if (!setIfChanged(m_accessoryType, type))
        return;
    const char* mark = markForAccessory(type);
    // The label is made once and reused for later types; going back to None clears its text and
    // keeps the object.
    if (mark && !m_accessoryMark) {
        m_accessoryMark = std::make_shared<UITableViewCellDisclosureView>();
        m_accessoryMark->setFont(UIFont::systemFontOfSize(20));
    }
    if (m_accessoryMark) {
        m_accessoryMark->setText(mark ? std::optional<std::string>(mark) : std::nullopt);
        m_accessoryMark->setTextColor(type == UITableViewCellAccessoryType::DisclosureIndicator ? UIColor::grayColor() : tintColor());
        // layoutSubviews takes the accessory's size from its frame, so the label must be sized
        // whenever its text changes.
        m_accessoryMark->sizeToFit();
    }
    setNeedsLayout();
}

// Only records the view. The next layout pass takes the old accessory out and puts the new one in,
// by way of currentAccessory and m_shownAccessory.
void UITableViewCell::setAccessoryView(std::shared_ptr<UIView> view)
{
    if (setIfChanged(m_accessoryView, std::move(view)))
        setNeedsLayout();
}

void UITableViewCell::setEditingAccessoryView(std::shared_ptr<UIView> view)
{
    if (setIfChanged(m_editingAccessoryView, std::move(view)))
        setNeedsLayout();
}

// Picks the one accessory to show. While editing, only the editing accessory counts and the normal
// one is hidden even if no editing accessory is set; otherwise a custom view wins over the type's
// mark.
std::shared_ptr<UIView> UITableViewCell::currentAccessory()
{
    if (m_editing && m_editingAccessoryView)
        return m_editingAccessoryView;
    if (m_editing)
        return nullptr;
    if (m_accessoryView)
        return m_accessoryView;
    if (m_accessoryType != UITableViewCellAccessoryType::None)
        return m_accessoryMark;
    return nullptr;
}

// --- State ---

void UITableViewCell::setSelectionStyle(UITableViewCellSelectionStyle style)
{
    if (setIfChanged(m_selectionStyle, style))
        updateSelectionBackground(false);
}

void UITableViewCell::setSelected(bool selected, bool animated)
{
    m_selected = selected;
    // The control exists only during editing; one made later copies m_selected in
    // updateEditControl.
    if (m_editControl)
        m_editControl->setSelected(selected);
    updateSelectionBackground(animated);
}

void UITableViewCell::setHighlighted(bool highlighted, bool animated)
{
    m_highlighted = highlighted;
    if (m_textLabel)
        m_textLabel->setHighlighted(highlighted);
    if (m_detailTextLabel)
        m_detailTextLabel->setHighlighted(highlighted);
    if (m_imageView)
        m_imageView->setHighlighted(highlighted);
    updateSelectionBackground(animated);
}

// Brings the selection background in line with the current flags, so each setter can call it
// without knowing what is on screen. Showing is immediate; only hiding can fade.
void UITableViewCell::updateSelectionBackground(bool animated)
{
    // A tick mark shows the selection while editing with multiple selection.
    const bool shown = (m_selected || m_highlighted) && m_selectionStyle != UITableViewCellSelectionStyle::None
        && !(m_editing && m_showsEditControl);
    if (!shown) {
        if (!m_selectedBackgroundView || !m_selectedBackgroundView->superview())
            return;
        // The local copy keeps the view alive through the fade, even if the cell is given another
        // background meanwhile.
        auto view = m_selectedBackgroundView;
        if (!animated) {
            view->removeFromSuperview();
            return;
        }
        // A weak pointer lets the cell be destroyed during the fade; the completion then does
        // nothing.
        std::weak_ptr<UITableViewCell> weak = weakFrom(this);
        UIView::animateWithDuration(
            kSelectionFadeDuration, [view] { view->setAlpha(0); },
            [view, weak](bool) {
                auto self = weak.lock();
                // A selection that came back during the fade keeps the view.
                if (self && view->superview() && !(self->m_selected || self->m_highlighted)) {
                    view->removeFromSuperview();
                    // Restores the opacity the fade took away, so the view is not left transparent
                    // for its next use.
                    view->setAlpha(1);
                }
            });
        return;
    }
    auto view = selectedBackgroundView();
    // A fade may still be running or have left the view transparent.
    view->setAlpha(1);
    if (view->superview() != this) {
        view->setFrame(bounds());
        // Sits above the background view if there is one, and below the content view in both
        // cases.
        insertSubview(view, m_backgroundView ? 1 : 0);
    }
}

// The second argument is ignored, so the change is not animated.
void UITableViewCell::setEditing(bool editing, bool)
{
    if (!setIfChanged(m_editing, editing))
        return;
    updateEditControl();
    updateSelectionBackground(false);
    setNeedsLayout();
}

void UITableViewCell::setShowsEditControl(bool shows)
{
    if (!setIfChanged(m_showsEditControl, shows))
        return;
    updateEditControl();
    setNeedsLayout();
}

void UITableViewCell::setShowsReorderControl(bool shows)
{
    if (!setIfChanged(m_showsReorderControl, shows))
        return;
    updateEditControl();
    setNeedsLayout();
}

void UITableViewCell::setShouldIndentWhileEditing(bool indent)
{
    if (setIfChanged(m_shouldIndentWhileEditing, indent))
        setNeedsLayout();
}

// Makes the tick mark and the grip when editing starts to need them and drops them when it stops.
// Layout relies on this: a non-null pointer means the control is in the cell, and reorderControl()
// is null outside editing.
void UITableViewCell::updateEditControl()
{
    const bool wanted = m_editing && m_showsEditControl;
    if (wanted && !m_editControl) {
        m_editControl = std::make_shared<UITableViewCellEditControl>();
        // setSelected reaches only an existing control, so a new one has to be given the current
        // state.
        m_editControl->setSelected(m_selected);
        addSubview(m_editControl);
    } else if (!wanted && m_editControl) {
        m_editControl->removeFromSuperview();
        m_editControl.reset();
    }
    const bool grip = m_editing && m_showsReorderControl;
    if (grip && !m_reorderControl) {
        m_reorderControl = std::make_shared<UITableViewCellReorderControl>();
        addSubview(m_reorderControl);
    } else if (!grip && m_reorderControl) {
        m_reorderControl->removeFromSuperview();
        m_reorderControl.reset();
    }
}

// --- Separator ---

void UITableViewCell::setSeparatorInset(UIEdgeInsets inset)
{
    if (setIfChanged(m_separatorInset, inset))
        setNeedsLayout();
}

bool UITableViewCell::isSeparatorHidden() const
{
    return m_separator->isHidden();
}

void UITableViewCell::setSeparatorHidden(bool hidden)
{
    m_separator->setHidden(hidden);
}

// --- Layout ---

void UITableViewCell::layoutSubviews()
{
    const CGRect rect = bounds();
    if (m_backgroundView)
        m_backgroundView->setFrame(rect);
    // The view is kept while hidden, so it is resized only when it is actually in this cell.
    if (m_selectedBackgroundView && m_selectedBackgroundView->superview() == this)
        m_selectedBackgroundView->setFrame(rect);

    CGFloat left = 0;
    if (m_editControl) {
        m_editControl->setFrame(CGRectMake(0, 0, UITableViewCellEditControl::kWidth, rect.height()));
        bringSubviewToFront(m_editControl.get());
    }
    // Without indenting, the content stays at 0 and the control lies over its left part, which is
    // why it was brought to the front.
    if (m_editing && m_shouldIndentWhileEditing && m_editControl)
        left = UITableViewCellEditControl::kWidth;

    CGFloat right = rect.width();
    if (m_reorderControl) {
        right -= UITableViewCellReorderControl::kWidth;
        m_reorderControl->setFrame(CGRectMake(right, 0, UITableViewCellReorderControl::kWidth, rect.height()));
        bringSubviewToFront(m_reorderControl.get());
    }
    const CGFloat end = right;
    auto accessory = currentAccessory();
    // The setters leave the old accessory in place, so the one last shown is remembered and
    // removed here.
    if (m_shownAccessory && m_shownAccessory != accessory)
        m_shownAccessory->removeFromSuperview();
    m_shownAccessory = accessory;
    if (accessory) {
        if (accessory->superview() != this)
            addSubview(accessory);
        CGSize size = accessory->frame().size;
        accessory->setFrame(CGRectMake(end - kMargin - size.width, (rect.height() - size.height) / 2, size.width, size.height));
        // layoutContent takes kMargin off the right end again, so it is added back to leave just
        // kLabelGap before the accessory. In a 320 wide cell with no grip, an accessory 10 wide
        // starts at 295, the content view ends at 302 and the labels end at 287.
        right = accessory->frame().minX() - kLabelGap + kMargin;
    }
    m_contentView->setFrame(CGRectMake(left, 0, std::max<CGFloat>(0, right - left), rect.height()));
    // Must follow the setFrame above, as it reads the new bounds.
    layoutContent(m_contentView->bounds());

    // Runs to the cell's right edge less the inset, passing below the accessory and grip. At width
    // 320 with the default inset it starts at 15 and is 305 wide; indented by the 38 wide edit
    // control, it starts at 53 and is 267 wide.
    m_separator->setFrame(CGRectMake(m_separatorInset.left + left, rect.height() - kSeparatorHeight,
        std::max<CGFloat>(0, rect.width() - m_separatorInset.left - m_separatorInset.right - left), kSeparatorHeight));
    bringSubviewToFront(m_separator.get());
}

void UITableViewCell::layoutContent(const CGRect& rect)
{
    CGFloat x = kMargin;
    const CGFloat height = rect.height();
    if (m_imageView && m_imageView->image()) {
        CGSize size = m_imageView->image()->size();
        // Only the height is limited to the row; a 100 by 60 image in a 44 high row gets a 100 by
        // 44 frame.
        size.height = std::min(size.height, height);
        m_imageView->setFrame(CGRectMake(x, (height - size.height) / 2, size.width, size.height));
        x = m_imageView->frame().maxX() + kMargin;
    } else if (m_imageView) {
        // An image view without an image takes no room, so the text starts at the margin.
        m_imageView->setFrame(CGRectZero);
    }
    const CGFloat end = rect.width() - kMargin;
    const CGFloat available = std::max<CGFloat>(0, end - x);
    // Missing and empty text both count as no detail, so neither reserves space.
    const bool hasDetail = m_detailTextLabel && m_detailTextLabel->text() && !m_detailTextLabel->text()->empty();
    switch (m_style) {
    case UITableViewCellStyle::Default:
        if (m_textLabel)
            m_textLabel->setFrame(CGRectMake(x, 0, available, height));
        break;
    case UITableViewCellStyle::Value1: {
        CGFloat detailWidth = 0;
        if (m_detailTextLabel) {
            // The detail is measured first and the text gets the rest. With 290 available from x
            // 15 and a detail 60 wide, the detail starts at 245 and the text is 290 - 60 - 8 = 222
            // wide.
            detailWidth = hasDetail ? std::min(available, m_detailTextLabel->sizeThatFits({ available, height }).width) : 0;
            m_detailTextLabel->setFrame(CGRectMake(end - detailWidth, 0, detailWidth, height));
        }
        if (m_textLabel)
            m_textLabel->setFrame(CGRectMake(x, 0, std::max<CGFloat>(0, available - detailWidth - (detailWidth > 0 ? kLabelGap : 0)), height));
        break;
    }
    case UITableViewCellStyle::Value2: {
        const CGFloat textWidth = std::min(available, kValue2TextWidth);
        if (m_textLabel) {
            // Set again on each layout, so another alignment given to this label does not last.
            m_textLabel->setTextAlignment(NSTextAlignment::Right);
            m_textLabel->setFrame(CGRectMake(x, 0, textWidth, height));
        }
        if (m_detailTextLabel)
            m_detailTextLabel->setFrame(CGRectMake(x + textWidth + kLabelGap, 0, std::max<CGFloat>(0, available - textWidth - kLabelGap), height));
        break;
    }
    case UITableViewCellStyle::Subtitle: {
        const CGFloat textHeight = m_textLabel ? m_textLabel->sizeThatFits({ available, height }).height : 0;
        const CGFloat detailHeight = hasDetail ? m_detailTextLabel->sizeThatFits({ available, height }).height : 0;
        // Centres the two labels as one block. In a 44 high row, heights of 20 and 14 put the text
        // at 5 and the detail at 25; without a detail the text moves to 12.
        const CGFloat top = (height - textHeight - detailHeight) / 2;
        if (m_textLabel)
            m_textLabel->setFrame(CGRectMake(x, top, available, textHeight));
        if (m_detailTextLabel)
            m_detailTextLabel->setFrame(CGRectMake(x, top + textHeight, available, detailHeight));
        break;
    }
    }
}
