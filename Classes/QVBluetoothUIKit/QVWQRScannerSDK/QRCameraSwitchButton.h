#pragma once

#include "uikit/UIButton.h"

#include <memory>

class UIBezierPath;

// A camera-switch button that draws its own glyph: a camera body with a lens between two
// arrows. Highlighted it takes its highlighted colours.
class QRCameraSwitchButton : public UIButton {
public:
    static std::shared_ptr<QRCameraSwitchButton> make(const CGRect& frame = CGRectZero) { return std::make_shared<QRCameraSwitchButton>(frame); }
    explicit QRCameraSwitchButton(const CGRect& frame = CGRectZero);

    const std::shared_ptr<UIColor>& edgeColor() const { return m_edgeColor; }
    void setEdgeColor(std::shared_ptr<UIColor> color);
    const std::shared_ptr<UIColor>& fillColor() const { return m_fillColor; }
    void setFillColor(std::shared_ptr<UIColor> color);
    const std::shared_ptr<UIColor>& edgeHighlightedColor() const { return m_edgeHighlightedColor; }
    void setEdgeHighlightedColor(std::shared_ptr<UIColor> color);
    const std::shared_ptr<UIColor>& fillHighlightedColor() const { return m_fillHighlightedColor; }
    void setFillHighlightedColor(std::shared_ptr<UIColor> color);

    void drawRect(CGContext& context, const CGRect& rect) override;
    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesMoved(const UITouchSet& touches, UIEvent* event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;
    void touchesCancelled(const UITouchSet& touches, UIEvent* event) override;

    // The arrow outline: tip, head, shaft, back (7 points); direction -1 points left, +1 right.
    static std::shared_ptr<UIBezierPath> arrowPath(CGPoint tip, CGFloat direction, CGFloat margin, CGFloat bodyHeight);

private:
    void change(std::shared_ptr<UIColor>& field, std::shared_ptr<UIColor> color);

    std::shared_ptr<UIColor> m_edgeColor;
    std::shared_ptr<UIColor> m_fillColor;
    std::shared_ptr<UIColor> m_edgeHighlightedColor;
    std::shared_ptr<UIColor> m_fillHighlightedColor;
};
