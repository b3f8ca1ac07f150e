#pragma once

#include "QVBluetoothUIKit/BaseView/QVWBraceletBaseTableViewCell.h"

#include <memory>
#include <optional>
#include <string>

class UILabel;

// One option of the action sheet: its attributed title centred over the whole row.
class QVWActionSheetCell : public QVWBraceletBaseTableViewCell {
public:
    QVWActionSheetCell(UITableViewCellStyle style, std::optional<std::string> reuseIdentifier);

    const std::shared_ptr<UILabel>& titleLabel() const { return m_titleLabel; }

    void updateConstraints() override;

private:
    std::shared_ptr<UILabel> m_titleLabel;
    bool m_hasAddedContraints { false };
};
