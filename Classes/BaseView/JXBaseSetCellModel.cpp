/*
 * Makes a settings row with shared ownership, moving both strings into it instead of copying them.
 */
#include "BaseView/JXBaseSetCellModel.h"

std::shared_ptr<JXBaseSetCellModel> JXBaseSetCellModel::initModelWithSetType(std::int32_t setType, JXBaseSetCellStyle cellStyle,
    std::string titleStr, std::string subStr)
{
    return std::make_shared<JXBaseSetCellModel>(setType, cellStyle, std::move(titleStr), std::move(subStr));
}
