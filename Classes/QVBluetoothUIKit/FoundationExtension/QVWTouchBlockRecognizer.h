#pragma once

#include "uikit/UIGestureRecognizer.h"

// Watches the touches of its view and runs the view's touch-down and touch-up blocks. It never
// recognizes, prevents nothing and leaves the touches to the views.
class QVWTouchBlockRecognizer : public UIGestureRecognizer {
public:
    QVWTouchBlockRecognizer();

    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;
    void touchesCancelled(const UITouchSet& touches, UIEvent* event) override;
    bool canPreventGestureRecognizer(const UIGestureRecognizer&) const override { return false; }
    bool canBePreventedByGestureRecognizer(const UIGestureRecognizer&) const override { return false; }
};
