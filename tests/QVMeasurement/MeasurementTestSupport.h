/*
 * Gives the upload tests a server with one account, a manager over its own queue file and a
 * listener that records what the hub reports. Tests build records for the account, hand them to
 * the manager, then wait on the queue's rows and compare them with what the server stored. Uploads
 * finish on other threads, so the listener guards its batches with a mutex and the tests poll with
 * waitFor.
 */
#pragma once

#include "QVDeviceManager/Core/QVDeviceManager.h"
#include "QVDeviceManager/Interface/DeviceManager/jxReceiveDataManager.h"
#include "QVNetwork/ServerClientFixture.h"
#include "foundation/NSUserDefaults.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

// The batches of records the hub's listeners heard of.
class UploadListener : public QVDeviceManagerDelegate {
public:
    struct Batch {
        unsigned dataType;
        std::vector<std::shared_ptr<QVReceiveData>> records;
    };

    // Runs on the thread that handles the reply while the test thread may be reading, hence the
    // lock.
    void deviceDidReceiveMeasurementDatas(const std::vector<std::shared_ptr<QVReceiveData>>& records, unsigned dataType) override
    {
        std::lock_guard lock(m_mutex);
        m_batches.push_back({ dataType, records });
    }
    // Returns a copy made under the lock, so the caller can go through it while further batches
    // arrive.
    std::vector<Batch> batches() const
    {
        std::lock_guard lock(m_mutex);
        return m_batches;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<Batch> m_batches;
};

// A maker server with one logged-in account, a measurement manager over a queue file of the
// test's own, and a listener on the hub.
class MeasurementServerTest : public ServerClientFixture {
protected:
    void SetUp() override
    {
        ServerClientFixture::SetUp();
        // A fatal failure in the base only returns from the base's function, so without this check
        // the set-up would go on with a server that may not be there.
        if (HasFatalFailure())
            return;
        auto account = server.store().createAccount("qvdemo", "measure-user");
        accessToken = account.accessToken;
        NSUserDefaults::standardUserDefaults().setObject(Value(accessToken), "vk_token");
        userId = account.userId;
        userIdText = std::to_string(userId);
        databasePath = (std::filesystem::path(std::getenv("QV_HOME")) / "queue-under-test.sqlite").string();
        manager = jxReceiveDataManager::make(databasePath);
        QVDeviceManager::shareInstance()->addDelegate(listener);
    }

    void TearDown() override
    {
        // The hub is shared by the whole process, so a listener left on it would also hear the
        // uploads of later tests.
        QVDeviceManager::shareInstance()->removeDlegate(listener.get());
        ServerClientFixture::TearDown();
    }

    std::vector<jxReceiveDataSqliteModel> rows(const std::string& condition = "1 = 1")
    {
        // A select that fails reads as an empty list, the same as no matching rows.
        return manager->db().selectDataWithWhere(condition, {}).value_or(std::vector<jxReceiveDataSqliteModel> {});
    }
    // Until no row is out with an upload.
    bool waitUntilSettled(double seconds = 15)
    {
        return waitFor([&] { return rows("sync = 1").empty(); }, seconds);
    }
    std::vector<nlohmann::json> stored(const std::string& requestName) { return server.store().measurements(requestName, userId); }

    template<typename Record>
    std::shared_ptr<Record> record(const std::string& deviceId = "dev-1")
    {
        auto made = std::make_shared<Record>();
        made->userId = userId;
        made->deviceId = deviceId;
        made->model = "QV657-B";
        made->softVer = "V1.0";
        return made;
    }

    std::string accessToken;
    std::int64_t userId { 0 };
    std::string userIdText;
    std::string databasePath;
    std::shared_ptr<jxReceiveDataManager> manager;
    std::shared_ptr<UploadListener> listener = std::make_shared<UploadListener>();
};
