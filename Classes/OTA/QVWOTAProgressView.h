#pragma once

#include "uikit/UIView.h"

#include <memory>

class CALayer;
class CAShapeLayer;
class NSAttributedString;
class UIImageView;
class UILabel;

// The firmware upgrade's ring: circle pictures, a white ring that fills from 0 to 100 percent,
// the percentage in the middle and a white disc with a check mark that animateFinish reveals.
class QVWOTAProgressView : public UIView {
public:
    static constexpr CGFloat kRingInset = 12;
    static constexpr CGFloat kLineWidth = 6;
    static constexpr double kFinishDuration = 0.45;

    static std::shared_ptr<QVWOTAProgressView> make(const CGRect& frame = CGRectZero) { return std::make_shared<QVWOTAProgressView>(frame); }
    explicit QVWOTAProgressView(const CGRect& frame = CGRectZero);

    // -1 before the first value.
    long progress() const { return m_progress; }
    void setProgress(long progress) { setProgress(progress, false); }
    // Negative and unchanged values change nothing; values above 100 show 100.
    void setProgress(long progress, bool animated);
    // The ring does not turn; kept for callers that start it with the upgrade.
    void startRotation() { }
    void animateFinish();

    static std::shared_ptr<NSAttributedString> attributedStringWithPersent(long persent);

    const std::shared_ptr<UILabel>& persentageLabel() const { return m_persentageLabel; }
    const std::shared_ptr<UIImageView>& outsideCircleImageView() const { return m_outsideCircleImageView; }
    const std::shared_ptr<UIImageView>& insideCircleImageView() const { return m_insideCircleImageView; }
    const std::shared_ptr<UIImageView>& backgroundImageView() const { return m_backgroundImageView; }
    const std::shared_ptr<UIView>& finishContainerView() const { return m_finishContainerView; }
    const std::shared_ptr<UIImageView>& checkMarkImageView() const { return m_checkMarkImageView; }
    const std::shared_ptr<CALayer>& mLayer() const { return m_mLayer; }
    const std::shared_ptr<CAShapeLayer>& backgroundCircle() const { return m_backgroundCircle; }
    const std::shared_ptr<CAShapeLayer>& frontCircle() const { return m_frontCircle; }

    void updateConstraints() override;
    void layoutSubviews() override;
    CGSize intrinsicContentSize() const override;

private:
    void commonInit();
    void initializePrivateViews();

    bool m_hasAddedConstraints { false };
    std::shared_ptr<UILabel> m_persentageLabel;
    std::shared_ptr<UIImageView> m_outsideCircleImageView;
    std::shared_ptr<UIImageView> m_insideCircleImageView;
    std::shared_ptr<UIImageView> m_backgroundImageView;
    std::shared_ptr<UIView> m_finishContainerView;
    std::shared_ptr<UIImageView> m_checkMarkImageView;
    std::shared_ptr<CALayer> m_mLayer;
    std::shared_ptr<CAShapeLayer> m_backgroundCircle;
    std::shared_ptr<CAShapeLayer> m_frontCircle;
    long m_progress { -1 };
};
