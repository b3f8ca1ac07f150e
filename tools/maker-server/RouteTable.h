#pragma once

#include <span>
#include <string_view>

// The one list of the server's named request paths. The request-protocol property lists in
// resources/ give each of these names the URL format "%@" + path and the response class;
// a test keeps the two in step.
class RouteTable {
public:
    enum class Access {
        Tenant,   // signed, and api_sign over the tenant's key and secret
        Open,     // signed; the access token may be empty
        Account,  // signed with the access token of a logged-in account
        Download, // a plain file fetch, not signed
    };

    struct Route {
        std::string_view name;
        std::string_view method;
        std::string_view path;
        std::string_view list;     // the property list that names it
        std::string_view response; // the response class that list gives
        Access access;
    };

    static constexpr std::string_view kAuthorizationList = "QVAuthorizationProtocols";
    static constexpr std::string_view kDeviceList = "QVDeviceLogicManagerProtocols";
    static constexpr std::string_view kSdkList = "QVBluetoothUIApi";

    static std::span<const Route> routes();
    static const Route* byPath(std::string_view path);
    static const Route* byName(std::string_view name);
};
