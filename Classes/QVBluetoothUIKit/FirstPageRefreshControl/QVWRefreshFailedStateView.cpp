/*
 * Shows why a sync failed, turning the failure type into a text, and replays the failure icon on
 * each report. The stored type and the label are kept in step from construction on, which lets
 * setFailType skip the text when the type repeats.
 */
#include "QVBluetoothUIKit/FirstPageRefreshControl/QVWRefreshFailedStateView.h"

#include "NSBundle+QVBluetoothUI.h"
#include "QVBluetoothUIKit/UIImage/UIImage+animatedGIF.h"
#include "uikit/UILabel.h"

namespace {

std::string localized(const std::string& key)
{
    // With no translation the key itself is shown, so the label is not left empty.
    return qv_localizedStringForKey(key).value_or(key);
}

}

QVWRefreshFailedStateView::QVWRefreshFailedStateView(const CGRect& frame)
    : QVWRefreshStateView(frame, 35, 35, "F9764B")
{
    if (auto path = NSBundle::mainBundle()->pathForResource("loading4", "gif")) {
        if (auto data = Data::dataWithContentsOfFile(*path))
            setPlayOnceImage(animatedImageWithAnimatedGIFData(*data));
    }
    // Shows the text for the initial type; otherwise a first failure of that same type would
    // return early and leave the label without it.
    textLabel()->setText(failedMessageForFailureType(m_failType));
}

std::string QVWRefreshFailedStateView::failedMessageForFailureType(QVWRefreshFailureType type)
{
    switch (type) {
    case QVWRefreshFailureType::BandConnectionFailed:
        return "手环连接失败";
    case QVWRefreshFailureType::BluetoothOff:
        return localized("phone_ble_not_open");
    case QVWRefreshFailureType::BandBatteryLow:
        return localized("device_power_tips");
    case QVWRefreshFailureType::BandBatteryTooLowForHeartRate:
        return localized("device_power_hr_tips");
    case QVWRefreshFailureType::NetworkError:
        return localized("neterr_check_sync_data");
    case QVWRefreshFailureType::UploadFailed:
        return localized("upload_data_service_fail");
    case QVWRefreshFailureType::BluetoothPermissionDenied:
        return "请打开Korvane健康蓝牙权限";
    case QVWRefreshFailureType::ServerError:
        // Shares the final return with values outside the enum, so an unknown type still gets a
        // message.
        break;
    }
    return localized("server_error_sync_data");
}

void QVWRefreshFailedStateView::setFailType(QVWRefreshFailureType type)
{
    // Comes before the type check, so the same failure twice in a row still plays the animation.
    replayIcon();
    if (type == m_failType)
        return;
    textLabel()->setText(failedMessageForFailureType(type));
    m_failType = type;
}
