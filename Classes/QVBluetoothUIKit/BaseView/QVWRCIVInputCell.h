#pragma once

#include "QVBluetoothUIKit/BaseView/QVInnerShadowLayer.h"
#include "uikit/UIView.h"

#include <memory>
#include <string>

class UILabel;

// One box of the random-code row. It takes no touches: they fall through to the hidden field
// behind it. The box that takes the next key is marked with an inner shadow.
class QVWRCIVInputCell : public UIView {
public:
    static std::shared_ptr<QVWRCIVInputCell> make(const CGRect& frame) { return std::make_shared<QVWRCIVInputCell>(frame); }
    explicit QVWRCIVInputCell(const CGRect& frame);

    const std::shared_ptr<UILabel>& digitLabel() const { return m_digitLabel; }
    const std::string& digitText() const { return m_digitText; }
    void setDigitText(std::string text);
    bool hightlighted() const { return m_hightlighted; }
    void setHightlighted(bool hightlighted);
    const std::shared_ptr<QVInnerShadowLayer>& shadowLayer() const { return m_shadowLayer; }

    void updateConstraints() override;
    void layoutSubviews() override;

private:
    std::shared_ptr<UILabel> m_digitLabel;
    std::string m_digitText;
    bool m_hightlighted { false };
    std::shared_ptr<QVInnerShadowLayer> m_shadowLayer;
    bool m_hasAddedConstraints { false };
};
