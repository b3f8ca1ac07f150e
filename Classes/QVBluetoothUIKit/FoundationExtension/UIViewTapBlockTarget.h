#pragma once

#include "runtime/NSObject.h"
#include "uikit/UILongPressGestureRecognizer.h"
#include "uikit/UITapGestureRecognizer.h"
#include "uikit/UIView.h"

#include <memory>

// The target of a view's block recognizers: recognizers hold their targets weakly, so the
// view keeps this one and it refers back to the view weakly.
class UIViewTapBlockTarget : public NSObject {
public:
    // The view's own target, made on first use.
    static std::shared_ptr<UIViewTapBlockTarget> targetOfView(UIView& view);

    explicit UIViewTapBlockTarget(const std::shared_ptr<UIView>& view) : m_view(view) { }

    void singleTap(UITapGestureRecognizer* recognizer);
    void doubleTap(UITapGestureRecognizer* recognizer);
    void doubleFingerTap(UITapGestureRecognizer* recognizer);
    void longPress(UILongPressGestureRecognizer* recognizer);

private:
    std::weak_ptr<UIView> m_view;
};
