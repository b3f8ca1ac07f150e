// The request-protocol property lists in resources/ and the server's route table must name the
// same requests with the same paths and response classes.
#include "maker-server/MakerServer.h"
#include "maker-server/RouteTable.h"

#include <plist/plist.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

namespace {

// Two strings of one dictionary entry. The names fit the request lists; for the hosts list url
// holds the release host and response the test host.
struct Entry {
    std::string url;
    std::string response;
};

std::string resource(const std::string& relative)
{
    // Without QV_SOURCE_DIR the path is relative, so the tests must then run from the source root.
    const char* source = std::getenv("QV_SOURCE_DIR");
    return std::string(source ? source : ".") + "/resources/" + relative;
}

std::string stringValue(plist_t node)
{
    // An absent key arrives here as a null node and a number or dictionary as another type; both
    // read as an empty string, which the comparisons in the tests then report.
    if (!node || plist_get_node_type(node) != PLIST_STRING)
        return {};
    char* text = nullptr;
    // libplist allocates the text for the caller, so it is copied into a std::string and freed
    // here.
    plist_get_string_val(node, &text);
    std::string value = text ? text : "";
    free(text);
    return value;
}

// Each key of the top dictionary with two strings of its value; empty when the file is
// missing or not a dictionary.
std::map<std::string, Entry> readDictionary(const std::string& path, const char* first, const char* second)
{
    // A file that can't be opened gives empty text, from which no root is parsed, and so an empty
    // map rather than an error. Callers must check for that themselves.
    std::ifstream file(path);
    std::stringstream content;
    content << file.rdbuf();
    auto xml = content.str();
    plist_t root = nullptr;
    plist_from_xml(xml.data(), static_cast<uint32_t>(xml.size()), &root);
    std::map<std::string, Entry> entries;
    if (root && plist_get_node_type(root) == PLIST_DICT) {
        plist_dict_iter iterator = nullptr;
        plist_dict_new_iter(root, &iterator);
        // libplist marks the end of the dictionary with a null key. Each key is a copy to be
        // freed, while value still belongs to root and must not be freed on its own.
        for (;;) {
            char* key = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(root, iterator, &key, &value);
            if (!key)
                break;
            entries[key] = { stringValue(plist_dict_get_item(value, first)), stringValue(plist_dict_get_item(value, second)) };
            free(key);
        }
        free(iterator);
    }
    // Releases the whole tree, values included; entries holds copies and stays usable.
    plist_free(root);
    return entries;
}

std::map<std::string, Entry> readList(const std::string& path)
{
    return readDictionary(path, "url", "response");
}

// Ties each list constant of the route table to its property list, relative to resources/. A
// further list needs a line here, or the first test skips its routes.
const std::map<std::string_view, std::string> kListFiles {
    { RouteTable::kAuthorizationList, "QVAuthorization.bundle/Protocols/QVAuthorizationProtocols.plist" },
    { RouteTable::kDeviceList, "QVDeviceManager.bundle/QVDeviceLogicManagerProtocols.plist" },
    { RouteTable::kSdkList, "QVBluetoothUI.bundle/QVBluetoothUIApi.plist" },
};

} // namespace

TEST(RouteList, EveryPropertyListEntryIsAServerRoute)
{
    for (auto& [list, file] : kListFiles) {
        auto entries = readList(resource(file));
        // An empty map would let the closing loop over entries pass without checking anything.
        ASSERT_FALSE(entries.empty()) << file;
        std::set<std::string> served;
        for (auto& route : RouteTable::routes()) {
            if (route.list != list)
                continue;
            served.insert(std::string(route.name));
            auto it = entries.find(std::string(route.name));
            ASSERT_NE(it, entries.end()) << route.name << " is missing from " << file;
            // The list stores a format whose %@ stands for the host, so a route path "/a/b" must
            // appear as "%@/a/b".
            EXPECT_EQ(it->second.url, "%@" + std::string(route.path)) << route.name;
            EXPECT_EQ(it->second.response, route.response) << route.name;
        }
        // The opposite direction: the loop above finds routes that the list lacks, this one finds
        // list entries that no route has claimed in served.
        for (auto& [name, entry] : entries)
            EXPECT_TRUE(served.count(name)) << name << " in " << file << " has no server route";
    }
}

TEST(RouteList, ListsResolveEveryRequestNameOfTheSystem)
{
    // Names written out by hand, independent of both sides. A request dropped from the list and
    // the route table together would still satisfy the test above, but fails here.
    const std::map<std::string_view, std::set<std::string>> required {
        { RouteTable::kAuthorizationList, { "QVNewAccountAuthorize", "QVAccountAuthorize", "QVReportTimezoneRequest" } },
        { RouteTable::kDeviceList,
            { "QVApplyDeviceId", "QVApplyThirdDeviceId", "QVBindDevice", "QVBindDeviceByDeviceId", "QVUnBindingDeviceByDeviceId",
                "QVSetActiveDevice", "QVSyncDataToServer", "QVSyncDataFromServer", "QVGetDeviceLastUploadTime", "QVGetLastFirmware",
                "QVGetDeviceInfoByQRCode", "QVGetDeviceInfoBySN", "QVGetHistoryDevices", "QVGetManufacturerInformation",
                "QVGetMatchingWifiInfo", "QVGetProductInfoList", "QVMatchingWifi", "QVSetWeightScaleUnit", "QVUploadAlarmData",
                "QVUploadTimezone", "QVUploadBraceletStep", "QVUploadBraceletSleep", "QVSyncHeartRate", "QVUploadRunRecord",
                "QVSyncSportHeartRate", "QVSyncRunCalories", "QVUploadBtDeviceWeight", "QVUploadBpData", "QVUploadAerobics" } },
        { RouteTable::kSdkList, { "QVBluetoothUIUpdateUser" } },
    };
    for (auto& [list, names] : required) {
        auto entries = readList(resource(kListFiles.at(list)));
        for (auto& name : names) {
            auto it = entries.find(name);
            ASSERT_NE(it, entries.end()) << name;
            EXPECT_EQ(it->second.url.find("%@"), 0u) << name << ": the format starts with the host";
            // The search starts at 1 to pass over the placeholder at 0; "%@%@/x" would be found at
            // 2. A single host is put into the format, so a second placeholder would have no
            // value.
            EXPECT_EQ(it->second.url.find("%@", 1), std::string::npos) << name << ": one placeholder only";
        }
    }
    // The login reads its fields from this response class.
    EXPECT_EQ(readList(resource(kListFiles.at(RouteTable::kAuthorizationList)))["QVNewAccountAuthorize"].response, "QVAccountAuthorizeResponse");
}

TEST(RouteList, HostsListNamesTheVariablesTheServerExports)
{
    auto path = resource("QVBluetoothUI.bundle/QVServerHosts.plist");
    auto hosts = readDictionary(path, "release", "test");
    // The same file is read again for a third string per entry; readDictionary returns two, so
    // "environment" is asked for twice and only url is used.
    auto variables = readDictionary(path, "environment", "environment");
    const std::map<std::string, std::string> expected {
        { "api", "QV_API_HOST" }, { "login", "QV_LOGIN_HOST" }, { "web", "QV_WEB_HOST" },
        { "content", "QV_CONTENT_HOST" }, { "deviceApi", "QV_DEVICE_API_HOST" }, { "log", "QV_LOG_HOST" },
    };
    // Equal sizes rule out extra hosts, as the loop below looks only at the expected keys.
    ASSERT_EQ(hosts.size(), expected.size());
    std::set<std::string> exported;
    // Only the variable names are compared; the values depend on the server and are ignored.
    for (auto& [name, value] : MakerServer().environment())
        exported.insert(name);
    for (auto& [key, variable] : expected) {
        EXPECT_EQ(variables[key].url, variable) << key;
        EXPECT_TRUE(exported.count(variable)) << variable;
        for (auto& host : { hosts[key].url, hosts[key].response }) {
            // Plain http is accepted for the log host alone.
            EXPECT_TRUE(host.starts_with("https://") || (key == "log" && host.starts_with("http://"))) << key << ": " << host;
            EXPECT_NE(host.back(), '/') << key << ": scheme and host without a trailing slash";
        }
        EXPECT_NE(hosts[key].url, hosts[key].response) << key << ": the test host differs from the release host";
    }
}
