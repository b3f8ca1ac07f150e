#pragma once

#include "runtime/NSObject.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Which subviews a settings row shows. Rows may carry any other number; such a row shows nothing.
enum class JXBaseSetCellStyle : std::uint32_t {
    TitleArrow = 0,
    TitleValueSwitch = 1,
    TitleValue = 2,
    TitleValueArrow = 3,
    UnbindButton = 4,
    TitleCheckMark = 5,
};

// One settings row of the device detail and setting screens. Cells show it and hand it to
// their delegate, which may change it (a switch row's state is the delegate's to flip).
class JXBaseSetCellModel : public NSObject {
public:
    static std::shared_ptr<JXBaseSetCellModel> initModelWithSetType(std::int32_t setType, JXBaseSetCellStyle cellStyle, std::string titleStr,
        std::string subStr);
    JXBaseSetCellModel(std::int32_t setType, JXBaseSetCellStyle cellStyle, std::string titleStr, std::string subStr)
        : cellStyle(cellStyle), titleStr(std::move(titleStr)), subStr(std::move(subStr)), setType(setType)
    {
    }

    // Sample rows of the base; none.
    static std::optional<std::vector<std::shared_ptr<JXBaseSetCellModel>>> cellModelList() { return std::nullopt; }

    JXBaseSetCellStyle cellStyle;
    std::string titleStr;
    // For the text-input row, the typed text.
    std::string subStr;
    // A setting-type code, a fixed row code of the detail screen or a screen-local code.
    std::int32_t setType;
    bool switchIsOpne { false };
};
