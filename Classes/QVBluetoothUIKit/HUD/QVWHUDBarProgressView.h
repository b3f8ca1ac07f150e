/*
 * Joins a drawable view with the progress interface, so the HUD can lay it out like other
 * indicators and still reach setProgress through a dynamic_cast. Progress and colours are plain
 * state that drawRect reads back when the view is painted.
 */
#pragma once

#include "QVBluetoothUIKit/HUD/QVWHUDProgressView.h"
#include "uikit/UIView.h"

#include <memory>

// A capsule outline filled from the left as progress grows.
class QVWHUDBarProgressView : public UIView, public QVWHUDProgressView {
public:
    static std::shared_ptr<QVWHUDBarProgressView> make() { return std::make_shared<QVWHUDBarProgressView>(); }
    QVWHUDBarProgressView();

    float progress() const override { return m_progress; }
    void setProgress(float progress) override;
    const std::shared_ptr<UIColor>& lineColor() const { return m_lineColor; }
    void setLineColor(std::shared_ptr<UIColor> color) { m_lineColor = std::move(color); }
    const std::shared_ptr<UIColor>& progressRemainingColor() const { return m_progressRemainingColor; }
    void setProgressRemainingColor(std::shared_ptr<UIColor> color);
    const std::shared_ptr<UIColor>& progressColor() const { return m_progressColor; }
    void setProgressColor(std::shared_ptr<UIColor> color);

    // Narrower than the frame it starts with, which is 20 high.
    CGSize intrinsicContentSize() const override { return { 120, 10 }; }
    // Ignores the rectangle and paints the whole bounds.
    void drawRect(CGContext& context, const CGRect& rect) override;

private:
    void fillProgress(CGContext& context, CGFloat width, CGFloat height) const;

    // Not clamped: 0 or less draws no fill, and more than 1 looks like a full bar.
    float m_progress { 0 };
    std::shared_ptr<UIColor> m_lineColor;
    std::shared_ptr<UIColor> m_progressRemainingColor;
    // Null leaves the fill out altogether.
    std::shared_ptr<UIColor> m_progressColor;
};
