#pragma once

#include "UIScrollView.h"

#include <map>
#include <memory>
#include <vector>

class UIPickerView;

// One wheel of a picker: a scroll view of rows that comes to rest with a row on its centre
// line. Only the rows in sight have views; the picker makes them and hears where the wheel
// settles after the user turned it.
class UIPickerViewColumn : public UIScrollView {
public:
    UIPickerViewColumn(UIPickerView& picker, long component);

    long component() const { return m_component; }
    long numberOfRows() const { return m_rows; }
    CGFloat rowHeight() const { return m_rowHeight; }
    // Drops the row views; sizes the content for the rows.
    void reload(long rows, CGFloat rowHeight);
    // Insets that let the first and last rows reach the centre line of the current height.
    void fitToHeight();
    // The offset that puts the row on the centre line.
    CGPoint offsetForRow(long row) const;
    // The row on the centre line now.
    long centredRow() const;
    void scrollToRow(long row, bool animated);
    std::shared_ptr<UIView> viewForRow(long row) const;

    void layoutSubviews() override;
    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;

protected:
    void contentOffsetDidChange() override;
    CGPoint targetContentOffsetForProposedContentOffset(CGPoint proposed, CGPoint velocity) override;
    void didEndDragging(bool willDecelerate) override;
    void didEndDecelerating() override;
    void didEndScrollingAnimation() override;

private:
    void tile();
    void settle();
    void clear();

    UIPickerView* m_picker;
    long m_component;
    long m_rows { 0 };
    CGFloat m_rowHeight { 0 };
    std::map<long, std::shared_ptr<UIView>> m_rowViews;
    std::vector<std::shared_ptr<UIView>> m_pool;
    // The motion under way comes from the user, so where it ends is reported.
    bool m_userTurned { false };
    bool m_tiling { false };
};
