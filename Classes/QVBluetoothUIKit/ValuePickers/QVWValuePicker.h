#pragma once

#include "QVBluetoothUIKit/ValuePickers/QVWVPControlContainerView.h"
#include "QVBluetoothUIKit/ValuePickers/QVWValuePickerDataSource.h"
#include "uikit/UICollectionView.h"
#include "uikit/UIView.h"

#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class FYRCardCollectionViewLayout;
class UIButton;
class UILabel;

// Wheels of rows side by side under a bar with cancel, title and confirm. Each wheel shows
// three rows and rests with one in the middle, between two hairlines; its rows turn from grey
// to blue towards the middle. A data source gives the columns, rows, texts and units; the
// delegate hears which row a wheel came to rest on. Rows mean nothing here: the owners turn
// them into values.
class QVWValuePicker : public UIView, public UICollectionViewDataSource, public UICollectionViewDelegate {
public:
    static constexpr CGFloat kControlContainerHeight = 49;
    static constexpr long kNotFound = static_cast<long>(std::numeric_limits<long>::max());

    static std::shared_ptr<QVWValuePicker> make(const CGRect& frame = CGRectZero) { return std::make_shared<QVWValuePicker>(frame); }
    explicit QVWValuePicker(const CGRect& frame = CGRectZero);
    ~QVWValuePicker() override;

    // The card layout of one wheel column: items centred and snapped, fading away from the middle.
    static std::shared_ptr<FYRCardCollectionViewLayout> wheelLayout();

    std::shared_ptr<QVWValuePickerDataSource> dataSource() const { return m_dataSource.lock(); }
    void setDataSource(const std::shared_ptr<QVWValuePickerDataSource>& dataSource) { m_dataSource = dataSource; }
    std::shared_ptr<QVWValuePickerDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<QVWValuePickerDelegate>& delegate) { m_delegate = delegate; }
    const std::optional<std::string>& title() const { return m_title; }
    void setTitle(std::optional<std::string> title);

    const std::shared_ptr<UIButton>& cancleButton() const;
    const std::shared_ptr<UIButton>& confirmButton() const;
    CGFloat controlContainerHeight() const { return kControlContainerHeight; }
    const std::shared_ptr<QVWVPControlContainerView>& controlContainerView() const { return m_controlContainerView; }
    const std::vector<std::shared_ptr<UICollectionView>>& collectionViews() const { return m_collectionViews; }
    const std::vector<std::shared_ptr<UILabel>>& columTitles() const { return m_columTitles; }
    const std::shared_ptr<UIView>& separatorLine1() const { return m_separatorLine1; }
    const std::shared_ptr<UIView>& separatorLine2() const { return m_separatorLine2; }
    const std::string& cellIndetifier() const { return m_cellIndetifier; }

    // Asks the data source for everything again, adding or removing wheels as needed.
    void reloadAllData();
    void reloadDataInColumn(long column);
    // The row in the middle of the wheel; kNotFound when there is no such wheel or the wheel
    // is between rows.
    long selectedRowInColumn(long column) const;
    void setSelectedRow(long row, long column, bool animated);

    void layoutSubviews() override;

    // UICollectionViewDataSource, UICollectionViewDelegate
    long collectionViewNumberOfItemsInSection(UICollectionView& wheel, long section) override;
    std::shared_ptr<UICollectionViewCell> collectionViewCellForItemAtIndexPath(UICollectionView& wheel, const NSIndexPath& indexPath) override;
    void collectionViewDidSelectItemAtIndexPath(UICollectionView& wheel, const NSIndexPath& indexPath) override;
    void scrollViewDidEndDragging(UIScrollView& wheel, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(UIScrollView& wheel) override;
    void scrollViewDidEndScrollingAnimation(UIScrollView& wheel) override;

private:
    long columnOf(const UIScrollView& wheel) const;
    void addColumn();
    void removeLastColumn();
    void layoutCollectionViewAndTitles();
    void reportRestingRow(UIScrollView& wheel);

    std::weak_ptr<QVWValuePickerDataSource> m_dataSource;
    std::weak_ptr<QVWValuePickerDelegate> m_delegate;
    std::optional<std::string> m_title;
    std::shared_ptr<QVWVPControlContainerView> m_controlContainerView;
    std::vector<std::shared_ptr<UICollectionView>> m_collectionViews;
    // Each wheel sits in a view that clips it to its column.
    std::vector<std::shared_ptr<UIView>> m_wrappers;
    std::vector<std::shared_ptr<UILabel>> m_columTitles;
    std::shared_ptr<UIView> m_separatorLine1;
    std::shared_ptr<UIView> m_separatorLine2;
    CGRect m_preBounds;
    std::string m_cellIndetifier;
};
