#pragma once

#include "BaseView/JXBaseSetCellModel.h"

// A fixed sample of a wristband's detail rows, for hosts that want to show the look of the
// screen without a device.
class JXSettingCellModel : public JXBaseSetCellModel {
public:
    using JXBaseSetCellModel::JXBaseSetCellModel;

    static std::optional<std::vector<std::shared_ptr<JXBaseSetCellModel>>> cellModelList();
};
