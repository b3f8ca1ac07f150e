/*
 * Holds the named requests in one constant table and finds a row by path or by name. The table is
 * built at compile time from string literals, so the pointers and the span handed out stay valid
 * for the whole run, and threads can read it without a lock. A row states which access check a
 * request calls for; carrying that check out is up to the caller.
 */
#include "maker-server/RouteTable.h"

#include <array>

namespace {

using Route = RouteTable::Route;
using Access = RouteTable::Access;

// Short forms of the header's constants, which keep the rows readable and leave the list names
// spelled in one place.
constexpr std::string_view kAuth = RouteTable::kAuthorizationList;
constexpr std::string_view kDevice = RouteTable::kDeviceList;
constexpr std::string_view kSdk = RouteTable::kSdkList;

// The array takes its length from the rows, so a new row needs no count. Fields go by position:
// name, method, path, list, response, access. The first five have the same type, so two swapped
// ones still compile. Names and paths must stay unique, since a look-up stops at the first match.
// Take care when copying a neighbour: QVUploadTimezone has a path under /sdk but belongs to the
// device list, and is the one row there with open access.
constexpr std::array kRoutes {
    Route { "QVNewAccountAuthorize", "POST", "/sessions-rest/associatedBusiness/loginTenant", kAuth, "QVAccountAuthorizeResponse", Access::Tenant },
    Route { "QVAccountAuthorize", "POST", "/sessions-rest/associatedBusiness/authorize", kAuth, "QVAccountAuthorizeResponse", Access::Open },
    Route { "QVReportTimezoneRequest", "POST", "/sessions-rest/user/reportTimezone", kAuth, "QVJSonResponse", Access::Open },

    Route { "QVApplyDeviceId", "POST", "/device-rest/device/applyDeviceId", kDevice, "QVDMJsonResponse", Access::Account },
    Route { "QVApplyThirdDeviceId", "POST", "/device-rest/device/applyThirdDeviceId", kDevice, "QVDMJsonResponse", Access::Account },
    Route { "QVBindDevice", "POST", "/device-rest/device/bindByQrcode", kDevice, "QVDMJsonResponse", Access::Account },
    Route { "QVBindDeviceByDeviceId", "POST", "/device-rest/device/bind", kDevice, "QVDMJsonResponse", Access::Account },
    Route { "QVUnBindingDeviceByDeviceId", "POST", "/device-rest/device/unbind", kDevice, "QVDMJsonResponse", Access::Account },
    Route { "QVSetActiveDevice", "POST", "/device-rest/device/setActive", kDevice, "QVDMJsonResponse", Access::Account },
    Route { "QVSyncDataToServer", "POST", "/device-rest/sync/upload", kDevice, "QVDMJsonResponse", Access::Account },
    Route { "QVSyncDataFromServer", "POST", "/device-rest/sync/download", kDevice, "QVDMJsonResponse", Access::Account },
    Route { "QVGetDeviceLastUploadTime", "POST", "/device-rest/device/lastUploadTime", kDevice, "QVDMJsonResponse", Access::Account },
    Route { "QVGetLastFirmware", "POST", "/device-rest/firmware/latest", kDevice, "QVDMJsonResponse", Access::Account },
    Route { "QVGetDeviceInfoByQRCode", "POST", "/device-rest/device/infoByQrcode", kDevice, "QVDMJsonResponse", Access::Account },
    Route { "QVGetDeviceInfoBySN", "GET", "/device-rest/device/infoBySn", kDevice, "QVDMJsonResponse", Access::Account },
    Route { "QVGetHistoryDevices", "POST", "/device-rest/device/history", kDevice, "QVDMJsonResponse", Access::Account },
    Route { "QVGetManufacturerInformation", "GET", "/device-rest/manufacturer/info", kDevice, "QVDMJsonResponse", Access::Account },
    Route { "QVGetMatchingWifiInfo", "POST", "/device-rest/device/wifiInfo", kDevice, "QVDMJsonResponse", Access::Account },
    Route { "QVGetProductInfoList", "POST", "/device-rest/product/list", kDevice, "QVDMJsonResponse", Access::Account },
    Route { "QVMatchingWifi", "POST", "/device-rest/device/matchWifi", kDevice, "QVDMJsonResponse", Access::Account },
    Route { "QVSetWeightScaleUnit", "POST", "/device-rest/device/weightUnit", kDevice, "QVDMJsonResponse", Access::Account },
    Route { "QVUploadAlarmData", "POST", "/device-rest/device/alarm", kDevice, "QVDMJsonResponse", Access::Account },
    Route { "QVUploadTimezone", "POST", "/sdk/timezone", kDevice, "QVDMJsonResponse", Access::Open },
    Route { "QVUploadBraceletStep", "POST", "/data-rest/bracelet/step", kDevice, "QVDMJsonResponse", Access::Account },
    Route { "QVUploadBraceletSleep", "POST", "/data-rest/bracelet/sleep", kDevice, "QVDMJsonResponse", Access::Account },
    Route { "QVSyncHeartRate", "POST", "/data-rest/bracelet/heartRate", kDevice, "QVDMJsonResponse", Access::Account },
    Route { "QVUploadRunRecord", "POST", "/data-rest/bracelet/runRecord", kDevice, "QVDMJsonResponse", Access::Account },
    Route { "QVSyncSportHeartRate", "POST", "/data-rest/bracelet/sportHeartRate", kDevice, "QVDMJsonResponse", Access::Account },
    Route { "QVSyncRunCalories", "POST", "/data-rest/bracelet/runCalories", kDevice, "QVDMJsonResponse", Access::Account },
    Route { "QVUploadAerobics", "POST", "/data-rest/bracelet/aerobics", kDevice, "QVDMJsonResponse", Access::Account },
    Route { "QVUploadBtDeviceWeight", "POST", "/data-rest/scale/weight", kDevice, "QVDMJsonResponse", Access::Account },
    Route { "QVUploadBpData", "POST", "/data-rest/bloodPressure/record", kDevice, "QVDMJsonResponse", Access::Account },

    Route { "QVBluetoothUIUpdateUser", "POST", "/sdk/user/update", kSdk, "QVJSonResponse", Access::Account },
    Route { "JXDownConfigJson", "GET", "/common/qv/config.json", kSdk, "QVBaseResponse", Access::Download },
};

} // namespace

// A view of the table itself, in row order and without a copy.
std::span<const RouteTable::Route> RouteTable::routes()
{
    return kRoutes;
}

// Expects the bare path: a query text or a closing slash makes the comparison fail. The method is
// not compared, so "/device-rest/device/bind" finds its POST row whatever the request used; the
// row's method is there for the caller to compare.
const RouteTable::Route* RouteTable::byPath(std::string_view path)
{
    // The reference matters: the address returned must be that of the table's row, not of a loop
    // copy that is gone after the return.
    for (auto& route : kRoutes) {
        if (route.path == path)
            return &route;
    }
    return nullptr;
}

// Upper and lower case count, so "QVUnbindingDeviceByDeviceId" with a small b finds nothing and
// gives null. SampleHistory labels its uploads with names from this table, so renaming such a row
// needs the same change there.
const RouteTable::Route* RouteTable::byName(std::string_view name)
{
    for (auto& route : kRoutes) {
        if (route.name == name)
            return &route;
    }
    return nullptr;
}
