/*
 * Declares the device row and the delegate through which a tap on its activate button leaves the
 * cell. The owner calls updateUIWithDevice for the row at hand and sets the delegate. The cell
 * keeps the device, so the delegate can read it back from the cell it is given.
 */
#pragma once

#include "uikit/UITableViewCell.h"

#include <memory>
#include <optional>
#include <string>

class QVDevice;
class QVWMineBraceletTableViewCell;
class UIButton;
class UIImageView;
class UILabel;

class QVWMineBraceletTableViewCellDelegate {
public:
    virtual ~QVWMineBraceletTableViewCellDelegate() = default;
    // Called on a tap on the activate button; cell.device() tells which device is meant.
    virtual void braceletCelldidClickActivtyButton(QVWMineBraceletTableViewCell& cell) = 0;
};

// One device of the device list: picture, name, connection, battery, and for a wristband that
// is not the active tracker the button that makes it one.
class QVWMineBraceletTableViewCell : public UITableViewCell {
public:
    QVWMineBraceletTableViewCell(UITableViewCellStyle style, std::optional<std::string> reuseIdentifier);

    void prepareForReuse() override;
    // May be called again with another device, as happens when the table reuses the cell.
    void updateUIWithDevice(const std::shared_ptr<QVDevice>& device, bool isOnlyOne, bool bluetoothEnabled);
    // Works on the device from the last updateUIWithDevice; before that it clears icon and text.
    void processConnectStatuDisplayStrings(unsigned connectStatus);

    const std::shared_ptr<QVDevice>& device() const { return m_device; }
    std::shared_ptr<QVWMineBraceletTableViewCellDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<QVWMineBraceletTableViewCellDelegate>& delegate) { m_delegate = delegate; }
    bool isOnlyOne() const { return m_isOnlyOne; }
    bool bluetoothEnabled() const { return m_bluetoothEnabled; }

    // The constructor creates the subviews, so the getters below return valid views for the life
    // of the cell.
    const std::shared_ptr<UIImageView>& iconImageView() const { return m_iconImageView; }
    const std::shared_ptr<UILabel>& deviceNameLabel() const { return m_deviceNameLabel; }
    const std::shared_ptr<UIImageView>& rightArrowImageView() const { return m_rightArrowImageView; }
    const std::shared_ptr<UIImageView>& typeImageView() const { return m_typeImageView; }
    const std::shared_ptr<UILabel>& connectLabel() const { return m_connectLabel; }
    const std::shared_ptr<UIImageView>& electricityIconImageView() const { return m_electricityIconImageView; }
    const std::shared_ptr<UILabel>& electricityLabel() const { return m_electricityLabel; }
    const std::shared_ptr<UIButton>& reconnectButton() const { return m_reconnectButton; }

private:
    void setupUI();
    void updateBattery();
    void reconnectDeviceClickEvent();

    std::shared_ptr<QVDevice> m_device;
    // Weak, so that the cell does not keep the list screen alive, which in turn holds the table
    // that holds the cells.
    std::weak_ptr<QVWMineBraceletTableViewCellDelegate> m_delegate;
    bool m_isOnlyOne { false };
    bool m_bluetoothEnabled { false };
    std::shared_ptr<UIImageView> m_iconImageView;
    std::shared_ptr<UILabel> m_deviceNameLabel;
    std::shared_ptr<UIImageView> m_rightArrowImageView;
    std::shared_ptr<UIImageView> m_typeImageView;
    std::shared_ptr<UILabel> m_connectLabel;
    std::shared_ptr<UIImageView> m_electricityIconImageView;
    std::shared_ptr<UILabel> m_electricityLabel;
    std::shared_ptr<UIButton> m_reconnectButton;
};
