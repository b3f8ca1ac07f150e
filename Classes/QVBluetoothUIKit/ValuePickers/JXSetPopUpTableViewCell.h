#pragma once

#include "uikit/UITableViewCell.h"

#include <memory>
#include <optional>
#include <string>

// A row of the multi-select pop-up: the table's tick mark shows the pop-up's own pictures for
// ticked and unticked.
class JXSetPopUpTableViewCell : public UITableViewCell {
public:
    JXSetPopUpTableViewCell(UITableViewCellStyle style, std::optional<std::string> reuseIdentifier);

    void layoutSubviews() override;
    void setSelected(bool selected, bool animated) override;

private:
    void skinEditControl();
};
