#pragma once

#include "QVBluetoothUIKit/BaseView/QVWFullScreenHUDBackgroundView.h"

#include <memory>

class UIButton;
class UIImageView;
class UILabel;

// Full-screen hint laid over the upgrading screen of an older band: ignore the phone's
// pairing request during the upgrade. Only its button closes it; its creator sets the action.
class QVWV207IgnoreParingHintView : public QVWFullScreenHUDBackgroundView {
public:
    static std::shared_ptr<QVWV207IgnoreParingHintView> make() { return std::make_shared<QVWV207IgnoreParingHintView>(); }
    static std::shared_ptr<QVWV207IgnoreParingHintView> initWithFrame(const CGRect& frame)
    {
        return std::make_shared<QVWV207IgnoreParingHintView>(frame);
    }
    QVWV207IgnoreParingHintView();
    explicit QVWV207IgnoreParingHintView(const CGRect& frame);

    const std::shared_ptr<UIButton>& confirmButton() const { return m_confirmButton; }
    const std::shared_ptr<UILabel>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<UIImageView>& imageView() const { return m_imageView; }

    void updateConstraints() override;

private:
    void commonInit();

    std::shared_ptr<UILabel> m_titleLabel;
    std::shared_ptr<UIImageView> m_imageView;
    std::shared_ptr<UIButton> m_confirmButton;
    bool m_hasAddedConstraints { false };
};
