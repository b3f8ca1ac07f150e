#pragma once

#include "QVBluetoothUIKit/BaseView/QVWFullScreenHUDBackgroundView.h"

#include <memory>
#include <string>
#include <vector>

class MASConstraint;
class UIButton;
class UIImageView;
class UILabel;
class UITextView;

// The host's prompt that a device has new firmware: an icon over a white card with the
// device, the version, what it brings and two buttons whose actions the host sets. It starts
// nothing itself, and a tap beside the card does nothing.
class QVWNewFirmwareView : public QVWFullScreenHUDBackgroundView {
public:
    static constexpr CGFloat kContainerWidth = 290;
    static constexpr CGFloat kMinimumContainerHeight = 300;
    static constexpr CGFloat kMaximumContainerHeight = 450;

    static std::shared_ptr<QVWNewFirmwareView> make() { return std::make_shared<QVWNewFirmwareView>(); }
    QVWNewFirmwareView();
    explicit QVWNewFirmwareView(const CGRect& frame);

    void setUpWithDeviceName(const std::string& deviceName, const std::string& versionNum, const std::vector<std::string>& featureStrings);
    // The text's height at the card's width, the icon's height, the fixed parts and whatever
    // the title's and the version's lines need beyond them, kept between the minimum and the
    // maximum.
    CGFloat heightThatFitContentForContainetView() const;

    const std::shared_ptr<UIButton>& cancleButton() const { return m_cancleButton; }
    const std::shared_ptr<UIButton>& upgradeButton() const { return m_upgradeButton; }
    const std::shared_ptr<UIView>& containerView() const { return m_containerView; }
    const std::shared_ptr<UILabel>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<UILabel>& versionNumLabel() const { return m_versionNumLabel; }
    const std::shared_ptr<UITextView>& versionInfoTextView() const { return m_versionInfoTextView; }
    const std::shared_ptr<UIImageView>& iconImageView() const { return m_iconImageView; }

    void updateConstraints() override;

private:
    void commonInit();
    CGFloat iconHeight() const;

    bool m_hasAddedConstraints { false };
    std::shared_ptr<UIView> m_containerView;
    std::shared_ptr<UILabel> m_titleLabel;
    std::shared_ptr<UILabel> m_versionNumLabel;
    std::shared_ptr<UITextView> m_versionInfoTextView;
    std::shared_ptr<UIImageView> m_iconImageView;
    std::shared_ptr<UIView> m_hSeparatorView;
    std::shared_ptr<UIView> m_vSeparatprView;
    std::shared_ptr<UIButton> m_cancleButton;
    std::shared_ptr<UIButton> m_upgradeButton;
    std::shared_ptr<MASConstraint> m_containerHeightConstraint;
};
