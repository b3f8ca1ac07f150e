#include "MeasurementTestSupport.h"

#include "support/WaitUntil.h"

#include <chrono>
#include <fstream>
#include <set>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace {

constexpr char kChildDatabase[] = "QV_MEASURE_CHILD_DB";
constexpr char kChildUser[] = "QV_MEASURE_CHILD_USER";
constexpr char kChildToken[] = "QV_MEASURE_CHILD_TOKEN";
constexpr char kChildMarker[] = "QV_MEASURE_CHILD_MARKER";

}

// Run only as the child of the test below: takes the waiting step rows, starts their upload,
// says so through the marker file and waits to be killed.
TEST(MeasurementQueueChild, DISABLED_TakesRowsAndWaitsToBeKilled)
{
    const char* database = std::getenv(kChildDatabase);
    ASSERT_TRUE(database);
    QVLoadProtocolPlist::loadDeviceNetworkPlist();
    NSUserDefaults::standardUserDefaults().setObject(Value(std::getenv(kChildToken)), "vk_token");
    auto manager = jxReceiveDataManager::make(std::string(database));
    manager->checkUnsynchronizedDataForUserId(std::getenv(kChildUser), 1, [] { });
    ASSERT_FALSE(manager->db().selectDataWithWhere("sync = 1", {}).value_or(std::vector<jxReceiveDataSqliteModel> {}).empty());
    { std::ofstream(std::getenv(kChildMarker)) << "taken"; }
    std::this_thread::sleep_for(std::chrono::seconds(120));
}

TEST_F(MeasurementServerTest, AProcessKilledDuringAnUploadLosesNothingAndSendsNothingTwice)
{
    std::vector<std::shared_ptr<QVReceiveData>> confirmed;
    for (int i = 0; i < 3; ++i)
        confirmed.push_back(record<WalkingData>());
    manager->saveWithDataAry(confirmed, 1);
    manager->checkUnsynchronizedDataForUserId(userIdText, 1, [] { });
    ASSERT_TRUE(waitFor([&] { return rows().empty(); }));

    std::vector<std::shared_ptr<QVReceiveData>> inFlight;
    for (int i = 0; i < 2; ++i)
        inFlight.push_back(record<WalkingData>());
    manager->saveWithDataAry(inFlight, 1);
    // The child's upload hangs until the child is gone.
    Fault hang = fault(Fault::Kind::Drop);
    hang.delaySeconds = 20;
    hang.times = 1;
    server.faults().set("QVUploadBraceletStep", hang);

    auto marker = databasePath + ".taken";
    setenv(kChildDatabase, databasePath.c_str(), 1);
    setenv(kChildUser, userIdText.c_str(), 1);
    setenv(kChildToken, accessToken.c_str(), 1);
    setenv(kChildMarker, marker.c_str(), 1);
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string filter = "--gtest_filter=MeasurementQueueChild.DISABLED_TakesRowsAndWaitsToBeKilled";
    std::string disabled = "--gtest_also_run_disabled_tests";
    char* arguments[] = { self.data(), filter.data(), disabled.data(), nullptr };
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, self.c_str(), nullptr, nullptr, arguments, environ), 0);
    bool taken = waitFor([&] { return std::filesystem::exists(marker); }, 30);
    // The upload reaches the server before the process dies.
    bool reached = waitUntil([&] { return server.faults().taken("QVUploadBraceletStep") == 1; }, 30);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(taken) << "the child took the rows";
    ASSERT_TRUE(reached) << "the child's upload reached the server";
    EXPECT_EQ(rows("sync = 1").size(), 2u) << "the dead process left its rows taken";

    // The next process opens the queue: the rows are waiting again and go once.
    auto reopened = jxReceiveDataManager::make(databasePath);
    EXPECT_EQ(reopened->db().jxSelectSqlDataWithUserId(userIdText, 1).size(), 2u);
    reopened->checkUnsynchronizedDataForUserId(userIdText, 1, [] { });
    ASSERT_TRUE(waitFor([&] { return rows().empty(); }));

    std::multiset<std::string> sent;
    for (auto& row : stored("QVUploadBraceletStep"))
        sent.insert(row["id"].get<std::string>());
    std::multiset<std::string> expected;
    for (auto& record : confirmed)
        expected.insert(record->dataId);
    for (auto& record : inFlight)
        expected.insert(record->dataId);
    EXPECT_EQ(sent, expected);
}
