#include "DeviceSetting/EventToRemind/JXEventToRemindTableViewCell.h"

#include "uikit/UILabel.h"

void JXEventToRemindTableViewCell::updateCellWithModel(const std::shared_ptr<JXBaseSetCellModel>& model)
{
    JXBaseSetTableViewCell::updateCellWithModel(model);
    subContentLabel()->setTextAlignment(NSTextAlignment::Left);
}
