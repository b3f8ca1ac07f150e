/*
 * Checks that configs are found by name in two folders, the user's copy ahead of the default one,
 * and that a simulator built on the same center answers requests from canned replies. The fixture
 * puts a default app.json in place before each test, and user copies are then written, listed and
 * deleted through the center. The simulator test registers its request names first, sends its
 * requests, and then turns the main run loop until the replies reach the recording delegate.
 */
#include "QVNetwork/ConfigFileCenter.h"
#include "QVNetwork/ProtocolSimulator.h"
#include "QVNetwork/QVBaseRequest.h"
#include "QVNetwork/QVBaseResponse.h"
#include "QVNetwork/RequestMap.h"
#include "QVNetwork/ServerCommunicationDelegate.h"
#include "dispatch/RunLoop.h"
#include "foundation/NSFileManager.h"
#include "foundation/NSPathUtilities.h"
#include "foundation/NSPropertyListSerialization.h"

#include <gtest/gtest.h>

namespace {

class ConfigFileCenterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Creating the inner folder with its parents also makes the folder that app.json is
        // written to next.
        NSFileManager::defaultManager().createDirectoryAtPath(defaults + "/protocol", true);
        Data::dataWithString(R"({"source":"default"})").writeToFile(defaults + "/app.json");
    }

    std::string defaults = NSHomeDirectory() + "/bundle-config";
    std::string user = NSHomeDirectory() + "/Library/Caches/UserConfig";
    // Must stay below the two paths, since members are initialised in the order they are declared.
    ConfigFileCenter center { defaults, user };
};

class RecordingCenterDelegate : public ServerCommunicationDelegate {
public:
    void onRequestSuccess(const std::shared_ptr<QVBaseResponse>& response) override { outcomes.emplace_back(true, response); }
    void onRequestFail(const std::shared_ptr<QVBaseResponse>& response) override { outcomes.emplace_back(false, response); }

    // In order of arrival; true marks a success, false a failure.
    std::vector<std::pair<bool, std::shared_ptr<QVBaseResponse>>> outcomes;
};

} // namespace

TEST_F(ConfigFileCenterTest, UserCopyWinsOverTheDefault)
{
    EXPECT_EQ(center.readConfigWithName("app"), R"({"source":"default"})");
    EXPECT_TRUE(center.isDefaultConfigExist("app"));
    EXPECT_FALSE(center.isUserConfigExist("app"));

    EXPECT_TRUE(center.writeUserConfig(R"({"source":"user"})", "app"));
    EXPECT_TRUE(center.writeUserConfig("体重", "nested/deeper/texts")) << "the folder is made first";
    EXPECT_EQ(center.readConfigWithName("app"), R"({"source":"user"})");
    EXPECT_EQ(center.readDefaultConfigWithName("app"), R"({"source":"default"})");
    EXPECT_EQ(center.readUserConfigWithName("nested/deeper/texts"), "体重");

    // Only direct entries of the user folder count: app.json and the folder nested make 2, and the
    // file deeper down adds nothing. The names listed keep their extension, unlike the names
    // passed in for reading.
    EXPECT_EQ(center.countOfConfig(), 2u);
    EXPECT_EQ(center.getConfigNameAtIndex(0), "app.json");
    EXPECT_EQ(center.getConfigNameAtIndex(1), "nested");
    EXPECT_FALSE(center.getConfigNameAtIndex(2));

    center.deleteConfigWithName("app");
    EXPECT_EQ(center.readConfigWithName("app"), R"({"source":"default"})");
    EXPECT_FALSE(center.readConfigWithName("missing"));
    EXPECT_FALSE(center.isConfigExist("missing"));
}

TEST_F(ConfigFileCenterTest, EmptyFoldersAnswerNothing)
{
    ConfigFileCenter empty { "", "" };
    EXPECT_FALSE(empty.readConfigWithName("app"));
    EXPECT_FALSE(empty.writeUserConfig("x", "app"));
    EXPECT_EQ(empty.countOfConfig(), 0u);
    EXPECT_FALSE(empty.getConfigNameAtIndex(0));
}

TEST_F(ConfigFileCenterTest, SimulatorAnswersFromItsCannedReplies)
{
    auto list = NSHomeDirectory() + "/simulated.plist";
    ASSERT_TRUE(NSPropertyListSerialization::writePropertyList(Value {
        { "SimOk", { { "url", "%@/ok" }, { "response", "QVJSonResponse" } } },
        { "SimFail", { { "url", "%@/fail" }, { "response", "QVJSonResponse" } } },
    }, list));
    RequestMap::shareInstance().addProtocolWithFilePath(list);
    Data::dataWithString(R"({"response": {"SimOk": {"code": 200, "msg": "ok", "data": {"n": 1}}, "SimFail": {"code": 500, "msg": "no"}}})")
        .writeToFile(defaults + "/protocol/protocolSimulator.json");

    auto simulator = std::make_shared<ProtocolSimulator>(center);
    EXPECT_TRUE(parseJSON(*simulator->responseUTF8StringForRequestName("SimOk")));
    auto delegate = std::make_shared<RecordingCenterDelegate>();
    auto request = [&](const std::string& name) {
        auto made = QVBaseRequest::make();
        made->setRequestName(name);
        made->setDelegate(delegate);
        return made;
    };
    // The result tells whether a reply was found, not how it turned out: SimFail with its code 500
    // still gives true, and the failure goes to the delegate.
    EXPECT_TRUE(simulator->sendRequest(request("SimOk")));
    EXPECT_TRUE(simulator->sendRequest(request("SimFail")));
    EXPECT_FALSE(simulator->sendRequest(request("SimUnknown")));
    // An empty reply counts as none, so nothing reaches the delegate for it.
    simulator->setResponseUTF8String("", "SimEmpty");
    EXPECT_FALSE(simulator->sendRequest(request("SimEmpty")));
    EXPECT_TRUE(delegate->outcomes.empty()) << "replies arrive later, on the main queue";

    // The outcomes are read by index below, so the test stops here unless both replies have come.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return delegate->outcomes.size() == 2; }, 5));
    EXPECT_TRUE(delegate->outcomes[0].first);
    EXPECT_EQ(delegate->outcomes[0].second->ret(), 200);
    EXPECT_FALSE(delegate->outcomes[1].first);
    EXPECT_EQ(delegate->outcomes[1].second->msg(), "no");

    simulator->removeResponseUTF8StringForRequestName("SimOk");
    EXPECT_FALSE(simulator->sendRequest(request("SimOk")));
}
