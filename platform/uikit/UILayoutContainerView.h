#pragma once

#include "UIView.h"

#include <functional>
#include <memory>

// The root view of a container controller: its controller lays its children out whenever
// the view lays out, and again when the view reaches a window (the safe area changes).
class UILayoutContainerView : public UIView {
public:
    using Layout = std::function<void()>;

    static std::shared_ptr<UILayoutContainerView> make(const CGRect& frame, Layout layout);
    UILayoutContainerView(const CGRect& frame, Layout layout) : UIView(frame), m_layout(std::move(layout)) { }

    void layoutSubviews() override;
    void didMoveToWindow() override;

private:
    Layout m_layout;
};
