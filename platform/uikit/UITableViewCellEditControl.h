#pragma once

#include "UIControl.h"

#include <memory>

class UIImageView;

// The tick mark a cell shows on its left while its table edits with multiple selection. Its
// image view is the mark; screens may give it their own images.
class UITableViewCellEditControl : public UIControl {
public:
    static constexpr CGFloat kWidth = 38;

    explicit UITableViewCellEditControl(const CGRect& frame = CGRectZero);

    const std::shared_ptr<UIImageView>& imageView() const { return m_imageView; }
    void layoutSubviews() override;

private:
    std::shared_ptr<UIImageView> m_imageView;
};
