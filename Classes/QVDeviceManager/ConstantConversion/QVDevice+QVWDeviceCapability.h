#pragma once

#include <vector>

class QVDevice;

// What a device offers, by the finer device type of QVDevice+QVWDeviceUtility and the
// firmware version integer. Setting kinds and screen pages are numbers; lists keep the order
// in which the settings screens show them.

// The setting kinds of a device type; the version decides a few kinds of types 6, 7 and 17-19.
std::vector<unsigned> QVWDU_supportedDeviceSettingsForDeviceType(int deviceType, long long softwareVersion);
std::vector<unsigned> QVWDU_supportedDeviceSettings(const QVDevice& device);
bool QVWDU_isDeviceSupportSettingType(const QVDevice& device, unsigned settingKind);

bool QVWDU_isDeviceSupportAlarmSetting(const QVDevice& device);
bool QVWDU_isDeviceSupportMixedMessageRemind(const QVDevice& device);
bool QVWDU_isDeviceSupportSplitedMessageRemind(const QVDevice& device);
bool QVWDU_isDeviceSupportCallRemind(const QVDevice& device);
bool QVWDU_isDeviceSupportLongSitRemind(const QVDevice& device);
bool QVWDU_isDeviceSupportNightModeSetting(const QVDevice& device);
bool QVWDU_isDeviceSupportWearStateModeSetting(const QVDevice& device);
bool QVWDU_isDeviceSupportScreenDirectionSetting(const QVDevice& device);
bool QVWDU_isDeviceSupportScreenContentSetting(const QVDevice& device);
bool QVWDU_isDeviceSupportDialModeSetting(const QVDevice& device);
bool QVWDU_isDeviceSupportWwatherDataSetting(const QVDevice& device);
bool QVWDU_isDeviceSupportActivityTargetSetting(const QVDevice& device);
bool QVWDU_isDeviceSupportHeartrateSetting(const QVDevice& device);
bool QVWDU_isDeviceSupportHeartrateAlarmSetting(const QVDevice& device);

// The screen pages (screen-type numbers) a band can show.
std::vector<unsigned> QVWDU_supportedScreenContent(const QVDevice& device);

bool QVWDU_isDeviceSupportSleepRecording(const QVDevice& device);
bool QVWDU_isDeviceSupportHeartrateRecording(const QVDevice& device);
bool QVWDU_isDeviceSupportSprotRecording(const QVDevice& device);
bool QVWDU_isDeviceTypeSupportGPSRecording(const QVDevice& device);
bool QVWDU_isDeviceSupportAerobicSport(const QVDevice& device);
bool QVWDU_isDeviceSupportEcg(const QVDevice& device);
bool QVWDU_isDeviceSupportHMSplashes(const QVDevice& device);
