#pragma once

#include "uikit/UITableViewCell.h"

#include <memory>
#include <optional>
#include <string>

// The grey of the cells' own separators.
std::shared_ptr<UIColor> qvw_separatorLineColor();

class QVWTableViewCellSeperateLineProtocol {
public:
    virtual ~QVWTableViewCellSeperateLineProtocol() = default;
    virtual void isSeperateLineHidden(bool hidden) = 0;
    virtual void setSeparatorLineInsets(const UIEdgeInsets& insets) = 0;
    virtual void qvwSetSeparatorColor(std::shared_ptr<UIColor> color) = 0;
};

// A cell with a separator line of its own along its bottom edge, which can be hidden, inset
// and recoloured.
class QVWSeparateLineTableViewCell : public UITableViewCell, public QVWTableViewCellSeperateLineProtocol {
public:
    static constexpr CGFloat kLineHeight = 0.5;

    explicit QVWSeparateLineTableViewCell(UITableViewCellStyle style = UITableViewCellStyle::Default,
        std::optional<std::string> reuseIdentifier = std::nullopt);

    const std::shared_ptr<UIView>& separateLineView() const { return m_separateLineView; }
    const UIEdgeInsets& qvw_edgeInsets() const { return m_qvw_edgeInsets; }
    unsigned roundedCornerDirection() const { return m_roundedCornerDirection; }
    void setRoundedCornerDirection(unsigned direction) { m_roundedCornerDirection = direction; }

    void isSeperateLineHidden(bool hidden) override;
    // Shows the line again.
    void setSeparatorLineInsets(const UIEdgeInsets& insets) override;
    void qvwSetSeparatorColor(std::shared_ptr<UIColor> color) override;

    void updateConstraints() override;

private:
    std::shared_ptr<UIView> m_separateLineView;
    UIEdgeInsets m_qvw_edgeInsets;
    unsigned m_roundedCornerDirection { 0 };
};
