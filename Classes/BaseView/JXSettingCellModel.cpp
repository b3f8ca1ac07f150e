/*
 * Turns a constant table of styles and texts into a list of row models, in the order they are to
 * appear. Each call makes new objects, so changing one list leaves the next untouched.
 */
#include "BaseView/JXSettingCellModel.h"

std::optional<std::vector<std::shared_ptr<JXBaseSetCellModel>>> JXSettingCellModel::cellModelList()
{
    struct Row {
        JXBaseSetCellStyle style;
        const char* title;
        const char* value;
    };
    // The last row has empty texts because the unbind style shows neither title nor value.
    static const Row kRows[] = {
        { JXBaseSetCellStyle::TitleValue, "设备名称", "Korvane手环Rondel HR 2" },
        { JXBaseSetCellStyle::TitleValue, "MAC地址", "A2:9E:71:5B:0C:ID" },
        { JXBaseSetCellStyle::TitleValueSwitch, "来电提醒", "" },
        { JXBaseSetCellStyle::TitleValueArrow, "表盘样式", "" },
        { JXBaseSetCellStyle::TitleValueArrow, "目标设置", "" },
        { JXBaseSetCellStyle::TitleValueArrow, "闹钟", "" },
        { JXBaseSetCellStyle::TitleValueArrow, "心率预警", "" },
        { JXBaseSetCellStyle::TitleValueSwitch, "心率监测", "" },
        { JXBaseSetCellStyle::TitleValueArrow, "消息提醒", "" },
        { JXBaseSetCellStyle::TitleValueArrow, "夜间模式", "" },
        { JXBaseSetCellStyle::TitleValueArrow, "勿扰模式", "" },
        { JXBaseSetCellStyle::TitleValueArrow, "屏幕方向", "" },
        { JXBaseSetCellStyle::TitleValueArrow, "运动类型", "" },
        { JXBaseSetCellStyle::TitleValueArrow, "自定义屏幕", "" },
        { JXBaseSetCellStyle::TitleValueArrow, "时间制式", "" },
        { JXBaseSetCellStyle::TitleValueArrow, "佩戴习惯", "" },
        { JXBaseSetCellStyle::TitleValueArrow, "固件升级", "P31" },
        { JXBaseSetCellStyle::UnbindButton, "", "" },
    };
    std::vector<std::shared_ptr<JXBaseSetCellModel>> rows;
    // A row's set type is its position in the table: 设备名称 gets 0, 来电提醒 2 and the unbind button 17.
    // A row inserted in the middle shifts every code after it.
    std::int32_t code = 0;
    for (const auto& row : kRows)
        rows.push_back(std::make_shared<JXSettingCellModel>(code++, row.style, row.title, row.value));
    return rows;
}
