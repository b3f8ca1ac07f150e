#pragma once

#include "uikit/UIView.h"

#include <memory>

class UIButton;
class UILabel;

// The bar above the wheels: cancel on the left, confirm on the right, the title between them
// and a hairline along the bottom.
class QVWVPControlContainerView : public UIView {
public:
    static std::shared_ptr<QVWVPControlContainerView> make(const CGRect& frame) { return std::make_shared<QVWVPControlContainerView>(frame); }
    explicit QVWVPControlContainerView(const CGRect& frame);

    const std::shared_ptr<UILabel>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<UIButton>& cancleButton() const { return m_cancleButton; }
    const std::shared_ptr<UIButton>& confirmButton() const { return m_confirmButton; }
    const std::shared_ptr<UIView>& separatorLine() const { return m_separatorLine; }

    void updateConstraints() override;

private:
    std::shared_ptr<UILabel> m_titleLabel;
    std::shared_ptr<UIButton> m_cancleButton;
    std::shared_ptr<UIButton> m_confirmButton;
    std::shared_ptr<UIView> m_separatorLine;
    bool m_hasAddedConstraints { false };
};
