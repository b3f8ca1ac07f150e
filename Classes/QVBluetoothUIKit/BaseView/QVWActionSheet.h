#pragma once

#include "QVBluetoothUIKit/BaseView/QVWActionSheetDeleagte.h"
#include "QVBluetoothUIKit/BaseView/QVWFullScreenHUDBackgroundView.h"
#include "uikit/UITableView.h"

#include <memory>
#include <string>
#include <vector>

class MASConstraint;
class NSAttributedString;
class UIButton;

// A bottom sheet of options with a separate cancel button below them, over the backdrop: the
// backdrop fades while the sheet slides up from the bottom edge, and back down on hiding. A
// tapped option goes to the delegate by index; cancel and a tap beside the sheet report nothing.
class QVWActionSheet : public QVWFullScreenHUDBackgroundView, public UITableViewDataSource, public UITableViewDelegate {
public:
    static constexpr CGFloat kRowHeight = 50;
    static constexpr CGFloat kCornerRadius = 10;
    static constexpr double kSlideDuration = 0.25;
    // The sheet starts sliding down this long before the backdrop starts fading.
    static constexpr double kBackdropHideDelay = 0.1;

    // A null cancel title gives a sheet without a cancel button.
    static std::shared_ptr<QVWActionSheet> initWithCancleButtonTitle(std::shared_ptr<NSAttributedString> cancleButtonTitle,
        std::vector<std::shared_ptr<NSAttributedString>> otherButtonTitles);

    QVWActionSheet(std::shared_ptr<NSAttributedString> cancleButtonTitle, std::vector<std::shared_ptr<NSAttributedString>> otherButtonTitles);

    const std::shared_ptr<NSAttributedString>& cancleButtonTitle() const { return m_cancleButtonTitle; }
    const std::vector<std::shared_ptr<NSAttributedString>>& otherButtonTitles() const { return m_otherButtonTitles; }
    std::shared_ptr<QVWActionSheetDeleagte> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<QVWActionSheetDeleagte>& delegate) { m_delegate = delegate; }

    const std::shared_ptr<UIView>& containerView() const { return m_containerView; }
    const std::shared_ptr<UITableView>& tableView() const { return m_tableView; }
    const std::shared_ptr<UIButton>& cancleButton() const { return m_cancleButton; }
    const std::string& cellReuseIdentifier() const { return m_cellReuseIdentifier; }
    CGFloat containerViewHeight() const;

    void showInView(const std::shared_ptr<UIView>& host, bool animated) override;
    void hideAnimated(bool animated) override;

    void cancle(UIButton* sender);
    void reportSelectedIndex(long index);

    void updateConstraints() override;

    // UITableViewDataSource, UITableViewDelegate
    long tableViewNumberOfRowsInSection(UITableView&, long section) override;
    std::shared_ptr<UITableViewCell> tableViewCellForRowAtIndexPath(UITableView&, const NSIndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(UITableView&, const NSIndexPath& indexPath) override;

private:
    void slideTo(CGFloat bottomOffset, bool animated);

    std::shared_ptr<NSAttributedString> m_cancleButtonTitle;
    std::vector<std::shared_ptr<NSAttributedString>> m_otherButtonTitles;
    std::weak_ptr<QVWActionSheetDeleagte> m_delegate;
    std::shared_ptr<UIView> m_containerView;
    std::shared_ptr<UITableView> m_tableView;
    std::shared_ptr<UIButton> m_cancleButton;
    std::string m_cellReuseIdentifier;
    std::shared_ptr<MASConstraint> m_containerBottom;
    bool m_hasAddedConstraints { false };
    bool m_sheetShowing { false };
    unsigned m_showCount { 0 };
};
