// The app's home on a file system that is full: what cannot be written is told to the host, is
// not reported as stored, and is still sent where the server can take it.
#include "FullDisk.h"

#include "QVDeviceHub/HubTestSupport.h"
#include "QVMeasurement/MeasurementTestSupport.h"

#include "JXBluetooth/JXK7SettingNightModeData.h"
#include "QVDeviceManager/Interface/DB/CoreData/QVSettingUtil.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <optional>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// QV_HOME must be set before the tests run, since a string cannot be built from a null pointer.
std::string appHome()
{
    return std::getenv("QV_HOME");
}

// Hears what the server took and what the queue could not write.
class StoreListener : public UploadListener {
public:
    void deviceDidFailToStoreMeasurementDatas(const std::vector<std::shared_ptr<QVReceiveData>>& records, unsigned dataType) override
    {
        // The lock lets a test read the list while a call from another thread adds to it.
        std::lock_guard lock(m_mutex);
        m_unstored.push_back({ dataType, records });
    }
    // Hands out a copy made under the lock, so the caller can go through it while more batches
    // arrive.
    std::vector<Batch> unstored() const
    {
        std::lock_guard lock(m_mutex);
        return m_unstored;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<Batch> m_unstored;
};

// Flattens the batches and sorts the ids, so two readings compare equal whether they came in one
// batch or two, and in either order.
std::vector<std::string> dataIdsOf(const std::vector<UploadListener::Batch>& batches)
{
    std::vector<std::string> ids;
    for (const auto& batch : batches) {
        for (const auto& record : batch.records)
            ids.push_back(record->dataId);
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

class FullDiskMeasurements : public MeasurementServerTest {
protected:
    void SetUp() override
    {
        // Must come before the base set-up, because connections that are already open do not go
        // through the layer.
        FullDisk::install(appHome());
        MeasurementServerTest::SetUp();
        // A fatal failure in the base set-up returns from that function alone, so it has to be
        // checked before going on here.
        if (HasFatalFailure())
            return;
        QVDeviceManager::shareInstance()->addDelegate(storeListener);
    }

    void TearDown() override
    {
        // Room is made first, so that the base tear-down can write again even if a test stopped
        // while the disk was full.
        FullDisk::free();
        QVDeviceManager::shareInstance()->removeDlegate(storeListener.get());
        MeasurementServerTest::TearDown();
    }

    // Makes readings numbered from first, so later calls can avoid earlier ids and times. Number 1
    // becomes "full-1": a blood pressure of 121 over 80 one minute after the base time, or 1001
    // steps five minutes after it. Types other than blood pressure get step records.
    std::vector<std::shared_ptr<QVReceiveData>> records(QVMeasurementDataType type, int count, int first = 0)
    {
        std::vector<std::shared_ptr<QVReceiveData>> made;
        for (int i = first; i < first + count; ++i) {
            std::shared_ptr<QVReceiveData> one;
            if (type == QVMeasurementDataType::BloodPressure) {
                auto reading = record<QVBloodPressureData>();
                reading->measurementDate = (1765500000LL + i * 60) * 1000;
                reading->systolicPressure = 120 + i;
                reading->diastolicPressure = 80;
                one = reading;
            } else {
                auto steps = record<WalkingData>();
                steps->step = static_cast<unsigned long>(1000 + i);
                steps->measurementTime = (1765500000LL + i * 300) * 1000;
                one = steps;
            }
            one->dataId = "full-" + std::to_string(i);
            made.push_back(one);
        }
        return made;
    }

    std::shared_ptr<StoreListener> storeListener = std::make_shared<StoreListener>();
};

// Types sent many in a request and one per request, with the server taking them or failing.
TEST_F(FullDiskMeasurements, WhatCannotBeWrittenIsToldAndStillSentWhereTheServerTakesIt)
{
    struct Case {
        QVMeasurementDataType type;
        const char* requestName;
        bool serverUp;
        // Readings that cannot be queued go one a request for blood pressure, together for steps.
        int requests;
    };
    const Case cases[] = {
        { QVMeasurementDataType::BloodPressure, "QVUploadBpData", true, 2 },
        { QVMeasurementDataType::Steps, "QVUploadBraceletStep", true, 1 },
        { QVMeasurementDataType::BloodPressure, "QVUploadBpData", false, 2 },
        { QVMeasurementDataType::Steps, "QVUploadBraceletStep", false, 1 },
    };
    int first = 0;
    for (const auto& test : cases) {
        SCOPED_TRACE(std::string(test.requestName) + (test.serverUp ? ", server up" : ", server failing"));
        auto type = static_cast<unsigned long>(test.type);
        if (!test.serverUp)
            server.faults().set(test.requestName, fault(Fault::Kind::Http500));
        auto batch = records(test.type, 2, first);
        // Four cases of two readings use the numbers 0 to 7. With one digit each, the ids are
        // already in the sorted order the comparisons expect; "full-10" would sort before
        // "full-9".
        first += 2;
        std::vector<std::string> ids;
        for (const auto& one : batch)
            ids.push_back(one->dataId);
        // The listeners and the server keep what earlier cases left, so each check below counts
        // from these marks.
        auto heardBefore = storeListener->unstored().size();
        auto takenBefore = server.faults().taken(test.requestName);
        auto storedBefore = stored(test.requestName).size();
        auto confirmedBefore = listener->batches().size();

        FullDisk::fill();
        manager->saveAndUploadWithDataAry(batch, type, userIdText);

        // Drops the batches heard before the mark and returns the sorted ids of the rest. The list
        // comes by value, so erasing does not touch the listener's own.
        auto since = [](std::vector<UploadListener::Batch> all, std::size_t before) {
            all.erase(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(before));
            return dataIdsOf(all);
        };
        // Checked without waiting: the host must have been told by the time the save call returns.
        EXPECT_EQ(since(storeListener->unstored(), heardBefore), ids) << "the host hears what was not written";
        EXPECT_GT(FullDisk::refusedWrites(), 0);
        if (test.serverUp) {
            EXPECT_TRUE(waitFor([&] { return stored(test.requestName).size() == storedBefore + ids.size(); })) << "each reading still reaches the server";
            EXPECT_TRUE(waitFor([&] { return since(listener->batches(), confirmedBefore) == ids; })) << "the listeners hear the server took them";
        } else {
            // Every request of the case meets the failure, so none lands after the fault is gone.
            EXPECT_TRUE(waitFor([&] { return server.faults().taken(test.requestName) >= takenBefore + test.requests; })) << "the upload is tried";
            // By now the server has met the expected requests, so an unchanged count is not just a
            // matter of looking too early.
            EXPECT_EQ(listener->batches().size(), confirmedBefore) << "nothing is reported as taken";
        }
        // Holds in both kinds of case: readings that could not be written leave no row behind,
        // whether or not the server took them.
        EXPECT_TRUE(rows().empty());
        FullDisk::free();
        server.faults().clear(test.requestName);
    }

    // Once there is room again, the queue writes as before.
    ASSERT_TRUE(manager->saveWithDataAry(records(QVMeasurementDataType::Steps, 1, 100), static_cast<unsigned long>(QVMeasurementDataType::Steps)));
    // The one row is the new reading, number 100; none of the eight earlier ones turned up in the
    // queue late.
    EXPECT_EQ(rows().size(), 1u);
}

// A setting the device took while the home is full.
class FullDiskSetting : public HubWithUser {
protected:
    void SetUp() override
    {
        // Installed before the base set-up, so that the connections opened there go through the
        // layer. The disk stays free during set-up, since the device has to be stored first.
        FullDisk::install(appHome());
        HubWithUser::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(JXSimulator::addDevice(virtualDevice(1, kMac)));
        // The stored row uses the address of the simulated device, so the hub can match the two
        // after the reset below.
        storeDevice("band", kMac, "4", 1);
        hub->resetActiveDevice();
        advance(2);
        auto bound = hub->getBoundDevices();
        ASSERT_TRUE(bound && bound->size() == 1);
        band = bound->front();
    }

    void TearDown() override
    {
        FullDisk::free();
        HubWithUser::TearDown();
    }

    static constexpr const char* kMac = "AA:00:00:00:00:01";
    std::shared_ptr<QVDevice> band;
};

TEST_F(FullDiskSetting, IsAnsweredAsNotStoredAndStillPushed)
{
    auto night = std::make_shared<JXK7SettingNightModeData>();
    night->enable = true;
    night->startHour = 23;
    night->endHour = 6;
    FullDisk::fill();
    // Starts empty, so a callback that never comes fails the comparison instead of passing for an
    // answer.
    std::optional<JXWriteResult> result;
    hub->sendData(night, band, [&](JXWriteResult value, const std::shared_ptr<NSObject>&) { result = value; });
    advance(0.3);
    EXPECT_EQ(result, JXWriteResult::NotStored) << "a setting the store could not write is not answered as stored";
    // Shows that a write was really refused, so the answer above belongs to the full disk.
    EXPECT_GT(FullDisk::refusedWrites(), 0);

    ASSERT_TRUE(RunLoop::main().runUntil([&] { return !recorded("QVSyncDataToServer").empty(); }, 15)) << "the setting is still pushed";
    // Parsing is told not to throw. A malformed body gives a discarded value that contains no key,
    // so the next check fails and prints it.
    auto body = nlohmann::json::parse(recorded("QVSyncDataToServer")[0]["body"].get<std::string>(), nullptr, false);
    ASSERT_TRUE(body.contains("deviceSettings")) << body;
    ASSERT_EQ(body["deviceSettings"].size(), 1u);
    EXPECT_EQ(body["deviceSettings"][0]["deviceId"], "band");

    // With room again, the same write is answered as stored.
    FullDisk::free();
    // Cleared so that the earlier answer cannot stand in for the second one.
    result.reset();
    hub->sendData(night, band, [&](JXWriteResult value, const std::shared_ptr<NSObject>&) { result = value; });
    advance(0.3);
    EXPECT_EQ(result, JXWriteResult::Success);
}

} // namespace
