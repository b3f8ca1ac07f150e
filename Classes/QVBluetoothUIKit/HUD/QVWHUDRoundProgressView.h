/*
 * Combines a view of fixed natural size with the progress interface, through which the HUD feeds
 * it. One flag selects between two ways of drawing the same fraction, so the HUD can use this
 * class for both of its round modes.
 */
#pragma once

#include "QVBluetoothUIKit/HUD/QVWHUDProgressView.h"
#include "uikit/UIView.h"

#include <memory>

// A pie that fills clockwise from the top inside a thin circle, or, annular, a ring that grows
// over a faint one.
class QVWHUDRoundProgressView : public UIView, public QVWHUDProgressView {
public:
    // Serves as both the starting frame and the natural size, so it looks the same with or without
    // constraints.
    static constexpr CGFloat kSize = 37;

    static std::shared_ptr<QVWHUDRoundProgressView> make() { return std::make_shared<QVWHUDRoundProgressView>(); }
    QVWHUDRoundProgressView();

    float progress() const override { return m_progress; }
    void setProgress(float progress) override;
    const std::shared_ptr<UIColor>& progressTintColor() const { return m_progressTintColor; }
    void setProgressTintColor(std::shared_ptr<UIColor> color);
    const std::shared_ptr<UIColor>& backgroundTintColor() const { return m_backgroundTintColor; }
    void setBackgroundTintColor(std::shared_ptr<UIColor> color);
    bool isAnnular() const { return m_annular; }
    void setAnnular(bool annular);

    CGSize intrinsicContentSize() const override { return { kSize, kSize }; }
    void drawRect(CGContext& context, const CGRect& rect) override;

private:
    // A fraction of a full turn, stored as given without clamping.
    float m_progress { 0 };
    std::shared_ptr<UIColor> m_progressTintColor;
    // Used by the annular form alone, for the ring under the progress.
    std::shared_ptr<UIColor> m_backgroundTintColor;
    bool m_annular { false };
};
