#pragma once

#include "uikit/UIView.h"

#include <memory>

class QVCircleWaveAnimationView;
class UIImageView;
class UILabel;

// What the search screen shows: a title and a hint over a phone icon, with the rings of the
// search growing from the icon underneath.
class QVWBluetoothSearchingDeviceView : public UIView {
public:
    static std::shared_ptr<QVWBluetoothSearchingDeviceView> initWithFrame(const CGRect& frame)
    {
        return std::make_shared<QVWBluetoothSearchingDeviceView>(frame);
    }
    explicit QVWBluetoothSearchingDeviceView(const CGRect& frame = CGRectZero);

    // Lays the view out first, so the rings start at the icon's final centre.
    void startWaveAnimation();
    void stopWaveAnimation();

    const std::shared_ptr<UILabel>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<UILabel>& hintContentLabel() const { return m_hintContentLabel; }
    const std::shared_ptr<UIImageView>& iconImageButton() const { return m_iconImageButton; }
    const std::shared_ptr<QVCircleWaveAnimationView>& circleAnimationView() const { return m_circleAnimationView; }
    CGFloat titleAndHintContentPadding() const { return m_titleAndHintContentPadding; }

    void updateConstraints() override;
    void layoutSubviews() override;

private:
    void commonInit();
    void makeConstraints();
    void initializedPrivateViews();

    std::shared_ptr<UILabel> m_titleLabel;
    std::shared_ptr<UILabel> m_hintContentLabel;
    std::shared_ptr<UIImageView> m_iconImageButton;
    std::shared_ptr<QVCircleWaveAnimationView> m_circleAnimationView;
    CGFloat m_titleAndHintContentPadding { 7 };
    bool m_hasAddedConstraints { false };
};
