/*
 * Declares the multi-select card, which is its table's data source and delegate at once. A caller
 * makes it, sets titles and block, and presents it; the subviews come into being when the view
 * loads, and clickSureBtn reports the ticks.
 */
#pragma once

#include "uikit/UITableView.h"
#include "uikit/UIViewController.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Forward declarations are enough here, since the header only holds shared_ptrs to these types.
class UIButton;
class UILabel;

// A centred card listing rows the user ticks, any number of them, and confirms. The ticked
// rows go to sureBlock; the card keeps no value of its own.
class JXSetPopUpViewController : public UIViewController, public UITableViewDataSource, public UITableViewDelegate {
public:
    // Nothing when no row is ticked.
    using SureBlock = std::function<void(const std::optional<std::vector<NSIndexPath>>& selectedRows)>;

    static constexpr CGFloat kRowHeight = 50;

    static std::shared_ptr<JXSetPopUpViewController> make() { return std::make_shared<JXSetPopUpViewController>(); }

    const std::vector<std::string>& dataSoureAry() const { return m_dataSoureAry; }
    void setDataSoureAry(std::vector<std::string> titles);
    const SureBlock& sureBlock() const { return m_sureBlock; }
    void setSureBlock(SureBlock block) { m_sureBlock = std::move(block); }

    // This and the two getters below return null until viewDidLoad has run.
    const std::shared_ptr<UILabel>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<UITableView>& tableView() const { return m_tableView; }
    const std::shared_ptr<UIButton>& sureBtn() const { return m_sureBtn; }

    void clickSureBtn();

    void viewDidLoad() override;

    // UITableViewDataSource, UITableViewDelegate
    long tableViewNumberOfRowsInSection(UITableView&, long section) override;
    std::shared_ptr<UITableViewCell> tableViewCellForRowAtIndexPath(UITableView&, const NSIndexPath& indexPath) override;
    std::optional<CGFloat> tableViewHeightForRowAtIndexPath(UITableView&, const NSIndexPath&) override { return kRowHeight; }
    // None keeps the delete and insert controls away from rows that are permanently in editing
    // mode.
    std::optional<UITableViewCellEditingStyle> tableViewEditingStyleForRowAtIndexPath(UITableView&, const NSIndexPath&) override
    {
        return UITableViewCellEditingStyle::None;
    }

private:
    void commonInit();

    // Row index equals position in this list, so the block's index paths can be mapped back
    // through it.
    std::vector<std::string> m_dataSoureAry;
    SureBlock m_sureBlock;
    std::shared_ptr<UILabel> m_titleLabel;
    // Tested for null by setDataSoureAry and clickSureBtn, as both can be called before the view
    // loads.
    std::shared_ptr<UITableView> m_tableView;
    std::shared_ptr<UIButton> m_sureBtn;
};
