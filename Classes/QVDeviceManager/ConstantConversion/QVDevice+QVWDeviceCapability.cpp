/*
 * Answers what a device can do by mapping it to a device type and reading tables keyed by that
 * type. The setting lists are the single source for the setting predicates, which build the list
 * for the type and firmware version and search it. The recording and sport checks test type
 * numbers directly, so a new device type has to be entered in both places. The numbers are those
 * of QVWDU_deviceType and differ from the QVDeviceConstants models: a QV625-B is type 11 here but
 * model 10 there.
 */
#include "QVDeviceManager/ConstantConversion/QVDevice+QVWDeviceCapability.h"

#include "QVDeviceManager/ConstantConversion/QVDevice+QVWDeviceUtility.h"

#include <algorithm>

namespace {

// Setting kinds with a predicate of their own.
enum SettingKind : unsigned {
    kAlarm = 0,
    kMixedMessageRemind = 1,
    kSplitedMessageRemind = 2,
    kCallRemind = 6,
    kLongSitRemind = 7,
    kNightMode = 9,
    kWearStateMode = 12,
    kScreenDirection = 13,
    kScreenContent = 14,
    kDialMode = 15,
    kWeatherData = 16,
    kActivityTarget = 17,
    kHeartrate = 18,
    kHeartrateAlarm = 19,
};

// The wristband whose model table entry carries the electrocardiogram and splash screens.
constexpr int kEcgBraceletType = 16;

bool typeIn(int type, int first, int last)
{
    return type >= first && type <= last;
}

bool typeOf(const QVDevice& device, std::initializer_list<int> types)
{
    return std::ranges::find(types, QVWDU_deviceType(device)) != types.end();
}

} // namespace

std::vector<unsigned> QVWDU_supportedDeviceSettingsForDeviceType(int deviceType, long long softwareVersion)
{
    switch (deviceType) {
    case 4:
    case 5:
        return { 0, 6 };
    case 6:
    case 7:
        // A device without a version arrives here with -1 and gets the shorter list; 827 is the
        // first version that adds kind 18.
        if (softwareVersion >= 827)
            return { 0, 7, 6, 1, 18 };
        return { 0, 7, 6, 1 };
    case 8:
    case 10:
        return { 18, 0, 9, 7, 6, 2, 12, 13, 14 };
    case 9:
        return { 18, 0, 9, 7, 6, 5, 12, 13, 14 };
    case 11:
        return { 18, 19, 0, 9, 7, 6, 2, 14, 15, 16, 17 };
    case 12:
        return { 0, 9, 7, 6, 2, 12, 13, 14 };
    case 13:
        return { 6, 0, 7, 17 };
    case 14:
        return { 18, 19, 0, 9, 7, 6, 3, 20, 14, 15, 16, 17 };
    case 15:
        return { 0, 9, 7, 6, 2, 16, 17 };
    case 16:
        return { 9, 8, 6, 1, 16, 17, 19, 22, 14 };
    case 17:
    case 18:
    case 19:
        // Kind 4 takes the place of kind 2 from version 200 on, so
        // QVWDU_isDeviceSupportSplitedMessageRemind turns false there; 199 still gives kind 2. The
        // u suffixes are needed because a braced list refuses to narrow a non-constant int to
        // unsigned.
        return { 18, 19, 0, 10, 11, 7, 6, softwareVersion > 199 ? 4u : 2u, 20, 14, 15, 16, 17 };
    case 38:
    case 39:
    case 41:
    case 42:
    case 43:
        return { 21 };
    default:
        // Reached by types 1 to 3, 20 to 37 and the unmatched type 0 among others; the empty list
        // makes the setting predicates false.
        return {};
    }
}

std::vector<unsigned> QVWDU_supportedDeviceSettings(const QVDevice& device)
{
    return QVWDU_supportedDeviceSettingsForDeviceType(QVWDU_deviceType(device), QVWDU_softwareVersionIntegerValue(device));
}

bool QVWDU_isDeviceSupportSettingType(const QVDevice& device, unsigned settingKind)
{
    // Built anew on each call, so a caller testing many kinds does better to fetch the list once.
    std::vector<unsigned> kinds = QVWDU_supportedDeviceSettings(device);
    return std::ranges::find(kinds, settingKind) != kinds.end();
}

bool QVWDU_isDeviceSupportAlarmSetting(const QVDevice& device) { return QVWDU_isDeviceSupportSettingType(device, kAlarm); }
bool QVWDU_isDeviceSupportMixedMessageRemind(const QVDevice& device) { return QVWDU_isDeviceSupportSettingType(device, kMixedMessageRemind); }
bool QVWDU_isDeviceSupportSplitedMessageRemind(const QVDevice& device) { return QVWDU_isDeviceSupportSettingType(device, kSplitedMessageRemind); }
bool QVWDU_isDeviceSupportCallRemind(const QVDevice& device) { return QVWDU_isDeviceSupportSettingType(device, kCallRemind); }
bool QVWDU_isDeviceSupportLongSitRemind(const QVDevice& device) { return QVWDU_isDeviceSupportSettingType(device, kLongSitRemind); }
// False for types 17 to 19, whose list has kinds 10 and 11 but not 9.
bool QVWDU_isDeviceSupportNightModeSetting(const QVDevice& device) { return QVWDU_isDeviceSupportSettingType(device, kNightMode); }
bool QVWDU_isDeviceSupportWearStateModeSetting(const QVDevice& device) { return QVWDU_isDeviceSupportSettingType(device, kWearStateMode); }
bool QVWDU_isDeviceSupportScreenDirectionSetting(const QVDevice& device) { return QVWDU_isDeviceSupportSettingType(device, kScreenDirection); }
bool QVWDU_isDeviceSupportScreenContentSetting(const QVDevice& device) { return QVWDU_isDeviceSupportSettingType(device, kScreenContent); }
bool QVWDU_isDeviceSupportDialModeSetting(const QVDevice& device) { return QVWDU_isDeviceSupportSettingType(device, kDialMode); }
bool QVWDU_isDeviceSupportWwatherDataSetting(const QVDevice& device) { return QVWDU_isDeviceSupportSettingType(device, kWeatherData); }
bool QVWDU_isDeviceSupportActivityTargetSetting(const QVDevice& device) { return QVWDU_isDeviceSupportSettingType(device, kActivityTarget); }
bool QVWDU_isDeviceSupportHeartrateSetting(const QVDevice& device) { return QVWDU_isDeviceSupportSettingType(device, kHeartrate); }
bool QVWDU_isDeviceSupportHeartrateAlarmSetting(const QVDevice& device) { return QVWDU_isDeviceSupportSettingType(device, kHeartrateAlarm); }

// An empty result does not mean the screen content kind is unsupported: types 16 to 19 list that
// kind but have no pages here.
std::vector<unsigned> QVWDU_supportedScreenContent(const QVDevice& device)
{
    switch (QVWDU_deviceType(device)) {
    case 8:
    case 9:
    case 10: {
        // Newer firmware only appends: version 46 gives these five pages, 50 adds page 5, and 61
        // adds page 14 after it.
        std::vector<unsigned> pages { 0, 1, 4, 3, 2 };
        long long version = QVWDU_softwareVersionIntegerValue(device);
        if (version >= 47)
            pages.push_back(5);
        if (version >= 61)
            pages.push_back(14);
        return pages;
    }
    case 11:
        return { 0, 11, 4, 5, 6, 12, 13, 14 };
    case 12:
        return { 0, 1, 2, 3 };
    case 14:
        return { 0, 11, 4, 5, 6, 7, 8, 9, 18, 19, 20, 21, 22, 23, 12, 13, 14 };
    default:
        return {};
    }
}

bool QVWDU_isDeviceSupportSleepRecording(const QVDevice& device)
{
    // Type 0, for an unmatched model, and the scale types from 20 up fall outside the range.
    return typeIn(QVWDU_deviceType(device), 1, 19);
}

bool QVWDU_isDeviceSupportHeartrateRecording(const QVDevice& device)
{
    int type = QVWDU_deviceType(device);
    return typeIn(type, 5, 11) || typeIn(type, 14, 19);
}

bool QVWDU_isDeviceSupportSprotRecording(const QVDevice& device)
{
    int type = QVWDU_deviceType(device);
    // Unlike the heart rate check, this takes in type 12 but not 5; type 13 is in neither.
    return typeIn(type, 6, 12) || typeIn(type, 14, 19);
}

bool QVWDU_isDeviceTypeSupportGPSRecording(const QVDevice& device)
{
    int type = QVWDU_deviceType(device);
    // The same types as the sport check, without 12 and 15.
    return typeIn(type, 6, 11) || type == 14 || typeIn(type, 16, 19);
}

bool QVWDU_isDeviceSupportAerobicSport(const QVDevice& device)
{
    // Type 19 is left out although it shares its settings list with 17 and 18.
    return typeOf(device, { 14, 17, 18 });
}

bool QVWDU_isDeviceSupportEcg(const QVDevice& device)
{
    return QVWDU_braceletDeviceType(device) == kEcgBraceletType;
}

bool QVWDU_isDeviceSupportHMSplashes(const QVDevice& device)
{
    return QVWDU_braceletDeviceType(device) == kEcgBraceletType;
}
