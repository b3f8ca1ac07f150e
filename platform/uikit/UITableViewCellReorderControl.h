#pragma once

#include "UIView.h"

#include <memory>
#include <vector>

// The grip a cell shows at its right end while its table edits and its row can be moved; the
// table starts a drag of the row from it.
class UITableViewCellReorderControl : public UIView {
public:
    static constexpr CGFloat kWidth = 40;

    explicit UITableViewCellReorderControl(const CGRect& frame = CGRectZero);

    void layoutSubviews() override;

private:
    std::vector<std::shared_ptr<UIView>> m_bars;
};
