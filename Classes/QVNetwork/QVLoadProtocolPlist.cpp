/*
 * Locates protocol lists in nested resource bundles and hands the device list's path to the shared
 * request map. pathForList() starts from the bundle holding this class and keeps no state between
 * calls.
 */
#include "QVNetwork/QVLoadProtocolPlist.h"

#include "QVNetwork/RequestMap.h"
#include "foundation/NSBundle.h"
#include "foundation/NSString.h"

#include <filesystem>
#include <set>

namespace {

// Each step may come up empty: a missing bundle or a missing list both give nullopt.
std::optional<std::string> listInBundle(const std::shared_ptr<NSBundle>& bundle, const std::string& bundleName, const std::string& listName)
{
    auto path = bundle->pathForResource(bundleName, "bundle");
    auto inner = path ? NSBundle::bundleWithPath(*path) : nullptr;
    return inner ? inner->pathForResource(listName, "plist") : std::nullopt;
}

} // namespace

void QVLoadProtocolPlist::loadDeviceNetworkPlist()
{
    RequestMap::shareInstance().addProtocolWithFilePath(pathForList("QVDeviceManager", "QVDeviceLogicManagerProtocols", false));
}

std::optional<std::string> QVLoadProtocolPlist::pathForList(const std::string& bundleName, const std::string& listName, bool searchOnward)
{
    auto bundle = NSBundle::bundleForClass<QVLoadProtocolPlist>();
    if (!bundle)
        return std::nullopt;
    // Here the class is linked into the app itself. With searchOnward false a miss ends the
    // search; with true it goes on to the nested bundles below.
    if (hasSuffix(bundle->bundlePath(), ".app")) {
        auto found = listInBundle(NSBundle::mainBundle(), bundleName, listName);
        if (found || !searchOnward)
            return found;
    }
    // Down through nested bundles of the name until one holds the list; none left (or a
    // folder seen before, through a link): absent.
    std::set<std::string> seen;
    while (true) {
        auto path = bundle->pathForResource(bundleName, "bundle");
        bundle = path ? NSBundle::bundleWithPath(*path) : nullptr;
        // The path is made canonical so that a link back to an earlier folder compares equal,
        // which ends the loop.
        if (!bundle || !seen.insert(std::filesystem::weakly_canonical(bundle->bundlePath()).string()).second)
            return std::nullopt;
        if (auto found = bundle->pathForResource(listName, "plist"))
            return found;
    }
}
