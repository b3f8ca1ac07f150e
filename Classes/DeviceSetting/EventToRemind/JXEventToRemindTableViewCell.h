#pragma once

#include "BaseView/JXBaseSetTableViewCell.h"

// An alarm row: its time as the title, its text left-aligned beside it, and its switch.
class JXEventToRemindTableViewCell : public JXBaseSetTableViewCell {
public:
    using JXBaseSetTableViewCell::JXBaseSetTableViewCell;

    void updateCellWithModel(const std::shared_ptr<JXBaseSetCellModel>& model) override;
};
