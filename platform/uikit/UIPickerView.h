#pragma once

#include "UIPickerViewDataSource.h"
#include "UIPickerViewDelegate.h"
#include "UIView.h"

#include <memory>
#include <vector>

class UIPickerViewColumn;

// Wheels (components) of rows side by side; each wheel rests with one row on the centre line.
// The delegate hears of a row only when the user turned the wheel to it.
class UIPickerView : public UIView {
public:
    static constexpr CGFloat kDefaultHeight = 216;
    static constexpr CGFloat kDefaultRowHeight = 32;
    static constexpr CGFloat kComponentSpacing = 5;

    static std::shared_ptr<UIPickerView> make(const CGRect& frame = CGRectZero) { return std::make_shared<UIPickerView>(frame); }
    explicit UIPickerView(const CGRect& frame = CGRectZero);
    ~UIPickerView() override;

    std::shared_ptr<UIPickerViewDataSource> dataSource() const { return m_dataSource.lock(); }
    void setDataSource(const std::shared_ptr<UIPickerViewDataSource>& dataSource);
    std::shared_ptr<UIPickerViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<UIPickerViewDelegate>& delegate);

    long numberOfComponents() const { return static_cast<long>(m_columns.size()); }
    long numberOfRowsInComponent(long component) const;
    CGSize rowSizeForComponent(long component) const;
    // The view showing the row, while it is in sight.
    std::shared_ptr<UIView> viewForRow(long row, long component) const;
    void reloadAllComponents();
    void reloadComponent(long component);
    // Rows past the end go to the last row; the delegate is not told.
    void selectRow(long row, long component, bool animated);
    // -1 for a component without rows or that does not exist.
    long selectedRowInComponent(long component) const;

    void layoutSubviews() override;
    CGSize sizeThatFits(CGSize size) const override;

    // From a wheel.
    std::shared_ptr<UIView> makeRowView(long row, long component, const std::shared_ptr<UIView>& reusable);
    void columnDidSettle(long component, long row);

private:
    void ensureLoaded();
    void placeColumns();
    void loadComponent(long component);
    CGFloat rowHeightForComponent(long component);

    std::weak_ptr<UIPickerViewDataSource> m_dataSource;
    std::weak_ptr<UIPickerViewDelegate> m_delegate;
    std::vector<std::shared_ptr<UIPickerViewColumn>> m_columns;
    std::vector<long> m_selectedRows;
    std::shared_ptr<UIView> m_topLine;
    std::shared_ptr<UIView> m_bottomLine;
    bool m_loaded { false };
};
