#pragma once

#include "graphics/CGColor.h"
#include "uikit/UIButton.h"

#include <memory>
#include <vector>

class CAGradientLayer;

// The framework's button looks: 0 blue gradient, 1 white gradient, 2 to 5 white or clear
// with a border, 6 solid blue, 7 blue outline; any other value looks like 0.
enum class QVWButtonStyle : int {
    GradientBlue = 0,
    GradientWhite = 1,
    WhiteGrayBorder = 2,
    WhiteBlueBorder = 3,
    ClearWhiteBorder = 4,
    ClearGrayBorder = 5,
    SolidBlue = 6,
    BlueOutline = 7,
};

// A button of one of the styles, whose fill and title colours follow its states. Every button
// gets the look of style 0 first, then that of its own style.
class QVWButton : public UIButton {
public:
    static constexpr CGFloat kAutomaticCornerRadius = -1;

    static std::shared_ptr<QVWButton> initWithButtonStyle(QVWButtonStyle style);
    static std::shared_ptr<QVWButton> make(const CGRect& frame = CGRectZero) { return std::make_shared<QVWButton>(frame); }
    explicit QVWButton(const CGRect& frame = CGRectZero);

    QVWButtonStyle style() const { return m_style; }
    // Shows the disabled gradient while the button stays enabled, and keeps highlights off it.
    bool grayEnble() const { return m_grayEnble; }
    void setGrayEnble(bool grayEnble);
    // -1: half the height, after each layout.
    CGFloat cornerRediu() const { return m_cornerRediu; }
    void setCornerRediu(CGFloat radius);

    const std::shared_ptr<UIColor>& normalStateTitleColor() const { return m_normalStateTitleColor; }
    const std::shared_ptr<UIColor>& highlightStateTitleColor() const { return m_highlightStateTitleColor; }
    const std::shared_ptr<UIColor>& disableStateTitleColor() const { return m_disableStateTitleColor; }
    const std::shared_ptr<CAGradientLayer>& backGradientLayer() const { return m_backGradientLayer; }
    const std::vector<CGColorRef>& normalBackGradientLayerColors() const { return m_normalBackGradientLayerColors; }
    const std::vector<CGColorRef>& highlightedBackGradientLayerColors() const { return m_highlightedBackGradientLayerColors; }
    const std::vector<CGColorRef>& disabledBackGradientLayerColors() const { return m_disabledBackGradientLayerColors; }

    void setEnabled(bool enabled) override;
    void setHighlighted(bool highlighted) override;
    void layoutSubviews() override;

private:
    void commonInitWithStyle(QVWButtonStyle style);
    void applyStyle(QVWButtonStyle style);
    void setBorder(const std::shared_ptr<UIColor>& color);

    QVWButtonStyle m_style { QVWButtonStyle::GradientBlue };
    bool m_grayEnble { false };
    CGFloat m_cornerRediu { kAutomaticCornerRadius };
    std::shared_ptr<UIColor> m_normalStateTitleColor;
    std::shared_ptr<UIColor> m_highlightStateTitleColor;
    std::shared_ptr<UIColor> m_disableStateTitleColor;
    std::shared_ptr<CAGradientLayer> m_backGradientLayer;
    std::vector<CGColorRef> m_normalBackGradientLayerColors;
    std::vector<CGColorRef> m_highlightedBackGradientLayerColors;
    std::vector<CGColorRef> m_disabledBackGradientLayerColors;
};
