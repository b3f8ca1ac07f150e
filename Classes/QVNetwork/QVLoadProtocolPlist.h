#pragma once

#include <optional>
#include <string>

// Finds request-protocol lists in the resource bundles and adds them to the request map.
class QVLoadProtocolPlist {
public:
    // Adds the device network list, "QVDeviceLogicManagerProtocols" of QVDeviceManager.bundle.
    static void loadDeviceNetworkPlist();
    // The list (a "plist" resource, may name a subfolder) inside the named bundle, searched
    // from the bundle that holds the framework down through bundles of that name; nullopt when
    // it is found nowhere. When the framework sits in an app, the app's copy of the bundle is
    // looked at first, and unless searchOnward it is the only place.
    static std::optional<std::string> pathForList(const std::string& bundleName, const std::string& listName, bool searchOnward);
};
