#pragma once

#include "uikit/UITableViewCell.h"

#include <memory>
#include <optional>
#include <string>

class UIImageView;

// A cell that draws its own separator along the bottom of its content view, in front of
// everything else there. Only the left and right insets are used.
class QVWBraceletBaseTableViewCell : public UITableViewCell {
public:
    static constexpr CGFloat kSeparatorHeight = 0.51;

    explicit QVWBraceletBaseTableViewCell(UITableViewCellStyle style = UITableViewCellStyle::Default,
        std::optional<std::string> reuseIdentifier = std::nullopt);

    const std::shared_ptr<UIImageView>& separatorLineImageView() const { return m_separatorLineImageView; }
    const UIEdgeInsets& separatorLineImageViewInsets() const { return m_separatorLineImageViewInsets; }
    void setSeparatorLineImageViewInsets(const UIEdgeInsets& insets);

    void updateConstraints() override;
    void layoutSubviews() override;

private:
    void makeSeparatorConstraints();

    std::shared_ptr<UIImageView> m_separatorLineImageView;
    UIEdgeInsets m_separatorLineImageViewInsets;
    bool m_WTC_hasAddedConstraints { false };
};
