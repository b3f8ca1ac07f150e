/*
 * Checks the way from a request name to its URL and response class, and the host that goes into
 * the URL. Property lists are merged into one process-wide map, a later entry replacing an earlier
 * one of the same name, and the host in force is filled in when the URL is asked for. The map is
 * not emptied between tests, so they use entry names of their own. The last tests check how lists
 * are found in bundles.
 */
#include "QVNetwork/QVLoadProtocolPlist.h"
#include "QVNetwork/QVServerHosts.h"
#include "QVNetwork/RequestMap.h"
#include "foundation/NSBundle.h"
#include "foundation/NSPathUtilities.h"
#include "foundation/NSPropertyListSerialization.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

std::string writeList(const std::string& name, const Value& list)
{
    auto path = NSHomeDirectory() + "/" + name + ".plist";
    EXPECT_TRUE(NSPropertyListSerialization::writePropertyList(list, path));
    return path;
}

Value entry(const std::string& url, const std::string& response)
{
    return Value { { "url", url }, { "response", response } };
}

} // namespace

TEST(RequestMapTest, LaterListWinsAndMissingFilesChangeNothing)
{
    auto& map = RequestMap::shareInstance();
    map.addProtocolWithFilePath(writeList("first", Value { { "MapA", entry("%@/a/1", "QVJSonResponse") }, { "MapB", entry("%@/b", "QVBaseResponse") } }));
    // Replaces both the URL and the response class of MapA and leaves MapB as the first list set
    // it. A printf-style fill would take the "%20y" for a further conversion.
    map.addProtocolWithFilePath(writeList("second", Value { { "MapA", entry("%@/a/2?x=%20y", "QVDMJsonResponse") } }));
    map.addProtocolWithFilePath(NSHomeDirectory() + "/absent.plist");
    map.addProtocolWithFilePath(std::nullopt);
    auto notAList = NSHomeDirectory() + "/garbage.plist";
    // Unlike the absent path, this file exists and can be read, so the failure comes only when it
    // is parsed as a list.
    Data::dataWithString("not a property list").writeToFile(notAList);
    map.addProtocolWithFilePath(notAList);

    auto host = map.currentHostStr();
    EXPECT_EQ(map.getRequestV2UrlByName("MapA"), host + "/a/2?x=%20y") << "only the one %@ is filled";
    EXPECT_EQ(map.getResponseV2ByName("MapA"), "QVDMJsonResponse");
    EXPECT_EQ(map.getRequestV2UrlByName("MapB"), host + "/b");
    // An unknown name gives no URL at all, but an empty string for the response class, so callers
    // have to test the two differently.
    EXPECT_FALSE(map.getRequestV2UrlByName("MapMissing"));
    EXPECT_EQ(map.getResponseV2ByName("MapMissing"), "");
}

TEST(RequestMapTest, DebugMovesTheApiHostToTheTestServer)
{
    // A value left in the environment would replace both hosts and make them equal, and the
    // precondition below would fail.
    unsetenv("QV_API_HOST");
    auto& map = RequestMap::shareInstance();
    map.addProtocolWithFilePath(writeList("debug", Value { { "MapDebug", entry("%@/debug", "QVJSonResponse") } }));
    auto release = QVServerHosts::shared().host(QVServerHosts::Kind::API, false);
    auto test = QVServerHosts::shared().host(QVServerHosts::Kind::API, true);
    ASSERT_FALSE(release.empty());
    ASSERT_NE(release, test);

    EXPECT_FALSE(map.getDebugState());
    EXPECT_EQ(map.getRequestV2UrlByName("MapDebug"), release + "/debug");
    map.openDebug();
    EXPECT_TRUE(map.getDebugState());
    // The entry was loaded before debug was switched on, so the host is looked up on each call and
    // not when the list is read.
    EXPECT_EQ(map.getRequestV2UrlByName("MapDebug"), test + "/debug");

    // The environment replaces both; the host application's setting wins over it.
    setenv("QV_API_HOST", "https://127.0.0.1:9/", 1);
    // The trailing slash is dropped; "%@/debug" would otherwise give two slashes in a row.
    EXPECT_EQ(map.currentHostStr(), "https://127.0.0.1:9");
    QVServerHosts::shared().setHost(QVServerHosts::Kind::API, "https://mine.example");
    EXPECT_EQ(map.getRequestV2UrlByName("MapDebug"), "https://mine.example/debug");
    // Passing nullopt removes the setting, and the environment's host is in force again.
    QVServerHosts::shared().setHost(QVServerHosts::Kind::API, std::nullopt);
    EXPECT_EQ(map.currentHostStr(), "https://127.0.0.1:9");
    unsetenv("QV_API_HOST");
}

TEST(RequestMapTest, BundleSearchFindsTheShippedListsAndTreatsMissingOnesAsAbsent)
{
    auto authorization = QVLoadProtocolPlist::pathForList("QVAuthorization", "Protocols/QVAuthorizationProtocols", true);
    ASSERT_TRUE(authorization);
    EXPECT_TRUE(authorization->ends_with("QVAuthorization.bundle/Protocols/QVAuthorizationProtocols.plist")) << *authorization;
    EXPECT_FALSE(QVLoadProtocolPlist::pathForList("QVAuthorization", "NoSuchList", true)) << "no nested bundle: the search ends";
    EXPECT_FALSE(QVLoadProtocolPlist::pathForList("NoSuchBundle", "QVDeviceLogicManagerProtocols", false));

    QVLoadProtocolPlist::loadDeviceNetworkPlist();
    auto& map = RequestMap::shareInstance();
    EXPECT_EQ(map.getResponseV2ByName("QVBindDeviceByDeviceId"), "QVDMJsonResponse");
    EXPECT_TRUE(map.getRequestV2UrlByName("QVBindDeviceByDeviceId")->ends_with("/device-rest/device/bind"));
}

TEST(RequestMapTest, BundleSearchStopsOnALinkBackToABundleAlreadySeen)
{
    // resources/Loop.bundle/Loop.bundle -> .. : a search through it must end.
    auto root = NSHomeDirectory() + "/resources";
    std::filesystem::create_directories(root + "/Loop.bundle");
    // The target is relative to the folder that holds the link, so it leads back to resources,
    // where Loop.bundle is found again.
    std::filesystem::create_directory_symlink("..", root + "/Loop.bundle/Loop.bundle");
    setenv("QV_RESOURCES", root.c_str(), 1);
    // The variable only counts if nothing has asked for the main bundle earlier in this process.
    if (NSBundle::mainBundle()->bundlePath() != root)
        GTEST_SKIP() << "the main bundle was fixed before this test";
    EXPECT_FALSE(QVLoadProtocolPlist::pathForList("Loop", "Missing", true));
}
