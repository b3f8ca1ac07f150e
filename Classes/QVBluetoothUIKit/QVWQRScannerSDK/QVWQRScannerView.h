#pragma once

#include "uikit/CAShapeLayer.h"
#include "uikit/UIView.h"

#include <memory>

// Hosts the camera preview of the scanner screen.
class QVWQRScannerView : public UIView {
public:
    static std::shared_ptr<QVWQRScannerView> make(const CGRect& frame = CGRectZero) { return std::make_shared<QVWQRScannerView>(frame); }
    explicit QVWQRScannerView(const CGRect& frame = CGRectZero) : UIView(frame) { }

    // A place for a scanning-frame decoration; none is drawn.
    const std::shared_ptr<CAShapeLayer>& overlay() const { return m_overlay; }
    void setOverlay(std::shared_ptr<CAShapeLayer> overlay) { m_overlay = std::move(overlay); }
    void startAnimating() { }

private:
    std::shared_ptr<CAShapeLayer> m_overlay;
};
