/*
 * Declares a table row that adds an icon, two labels and an arrow to the separator-line cell;
 * callers fill the views through the accessors, while the hide setters also schedule a constraint
 * pass.
 */
#pragma once

#include "QVBluetoothUIKit/BaseView/QVWSeparateLineTableViewCell.h"

#include <memory>

class UIImageView;
class UILabel;

// A settings row: icon, title, detail text and disclosure arrow, spaced differently for
// Chinese and for other languages.
class QVWMineTableViewCell : public QVWSeparateLineTableViewCell {
public:
    explicit QVWMineTableViewCell(UITableViewCellStyle style = UITableViewCellStyle::Default,
        std::optional<std::string> reuseIdentifier = std::nullopt);

    const std::shared_ptr<UIImageView>& iconImageView() const { return m_iconImageView; }
    const std::shared_ptr<UILabel>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<UILabel>& detailLabel() const { return m_detailLabel; }
    const std::shared_ptr<UIImageView>& rightArrowImageView() const { return m_rightArrowImageView; }

    // Prefer this to hiding the view through rightArrowImageView(): it also requests the pass that
    // moves the detail label.
    void setRightArrowImageViewHidden(bool hidden);
    void setTitleLabelHidden(bool hidden);

    void prepareForReuse() override;
    void updateConstraints() override;

private:
    std::shared_ptr<UIImageView> m_iconImageView;
    std::shared_ptr<UILabel> m_titleLabel;
    std::shared_ptr<UILabel> m_detailLabel;
    std::shared_ptr<UIImageView> m_rightArrowImageView;
    // Set once the icon's and arrow's fixed constraints exist, so later passes skip them.
    bool m_hasAddedConstrains { false };
};
