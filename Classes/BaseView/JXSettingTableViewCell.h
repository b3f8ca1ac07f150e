/*
 * Declares the settings row that also reports taps on its unbind button. That report has its own
 * delegate, apart from the base cell's, so a screen that wants both switch changes and unbind taps
 * must set both.
 */
#pragma once

#include "BaseView/JXBaseSetTableViewCell.h"

class JXSettingTableViewCellDelegate {
public:
    virtual ~JXSettingTableViewCellDelegate() = default;
    // The model is null when the cell has no row.
    virtual void unbindClick(const std::shared_ptr<JXBaseSetCellModel>& model) = 0;
};

// A settings row whose unbind button reports to its own delegate.
class JXSettingTableViewCell : public JXBaseSetTableViewCell {
public:
    JXSettingTableViewCell(UITableViewCellStyle style, std::optional<std::string> reuseIdentifier);

    std::shared_ptr<JXSettingTableViewCellDelegate> settingDelegate() const { return m_settingDelegate.lock(); }
    void setSettingDelegate(const std::shared_ptr<JXSettingTableViewCellDelegate>& delegate) { m_settingDelegate = delegate; }

private:
    void clickUnbindBut();

    std::weak_ptr<JXSettingTableViewCellDelegate> m_settingDelegate;
};
