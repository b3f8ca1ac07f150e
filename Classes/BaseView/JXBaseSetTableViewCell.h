/*
 * Declares the settings-row cell and the interface through which it reports its switch. The cell
 * holds the row's model by shared pointer and its delegate weakly. Subclasses build on it by
 * overriding updateCellWithModel, calling the base version first, and by reaching the prepared
 * subviews through the accessors.
 */
#pragma once

#include "BaseView/JXBaseSetCellModel.h"
#include "uikit/UITableViewCell.h"

#include <memory>
#include <optional>
#include <string>

class UIButton;
class UIImageView;
class UILabel;
class UISwitch;

class JXBaseSetTableViewCellDelegate {
public:
    virtual ~JXBaseSetTableViewCellDelegate() = default;
    // Called when the switch's value changes, with its new state. The model is null when the cell
    // has no row.
    virtual void switchOn(bool on, const std::shared_ptr<JXBaseSetCellModel>& cellModle) = 0;
};

// The cell of one settings row: six prepared subviews, of which the row's style shows some.
class JXBaseSetTableViewCell : public UITableViewCell {
public:
    JXBaseSetTableViewCell(UITableViewCellStyle style, std::optional<std::string> reuseIdentifier);

    // The views are created in the constructor and not replaced afterwards, so subclasses can
    // attach actions and constraints to them in their own constructors.
    const std::shared_ptr<UILabel>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<UILabel>& subContentLabel() const { return m_subContentLabel; }
    const std::shared_ptr<UIImageView>& rightImage() const { return m_rightImage; }
    const std::shared_ptr<UISwitch>& switchControl() const { return m_switchControl; }
    const std::shared_ptr<UIButton>& unbindButton() const { return m_unbindButton; }
    const std::shared_ptr<UIImageView>& rightSelectImageView() const { return m_rightSelectImageView; }

    const std::shared_ptr<JXBaseSetCellModel>& cellModel() const { return m_cellModel; }
    // Null when no delegate was set or when it has been destroyed.
    std::shared_ptr<JXBaseSetTableViewCellDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<JXBaseSetTableViewCellDelegate>& delegate) { m_delegate = delegate; }

    // Every call starts from all six views hidden, so a reused cell keeps nothing of its last row.
    virtual void updateCellWithModel(const std::shared_ptr<JXBaseSetCellModel>& model);

    using UITableViewCell::setSelected;
    void setSelected(bool selected, bool animated) override;
    using UITableViewCell::setEditing;
    void setEditing(bool editing, bool animated) override;

protected:
    void switchSatusChanged(UISwitch& control);

private:
    void createUI();
    void updateCheckMark();

    std::shared_ptr<UILabel> m_titleLabel;
    std::shared_ptr<UILabel> m_subContentLabel;
    std::shared_ptr<UIImageView> m_rightImage;
    std::shared_ptr<UISwitch> m_switchControl;
    std::shared_ptr<UIButton> m_unbindButton;
    std::shared_ptr<UIImageView> m_rightSelectImageView;
    std::shared_ptr<JXBaseSetCellModel> m_cellModel;
    // Weak, so the cell does not keep its delegate alive; each use locks it first.
    std::weak_ptr<JXBaseSetTableViewCellDelegate> m_delegate;
};
