#include "BaseView/JXSettingTableViewCell.h"

#include "uikit/UIButton.h"

JXSettingTableViewCell::JXSettingTableViewCell(UITableViewCellStyle style, std::optional<std::string> reuseIdentifier)
    : JXBaseSetTableViewCell(style, std::move(reuseIdentifier))
{
    // The cell owns the button, so the button's block never outlives the cell it points at.
    unbindButton()->addAction([this](UIControl&) { clickUnbindBut(); }, UIControlEventTouchUpInside);
}

void JXSettingTableViewCell::clickUnbindBut()
{
    if (auto delegate = m_settingDelegate.lock())
        delegate->unbindClick(cellModel());
}
