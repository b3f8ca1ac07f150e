#pragma once

// The fault matrix: a request the demo host sends, driven through the framework's own call,
// against one fault kind of the maker server. Each run must end within its time-out in the
// call's error result or in a success the server confirms, and keep what was stored before it.
#include "QVDeviceManager/DeviceFlowFixture.h"

#include "QVNetwork/ServerCommunicationManager.h"
#include "network/NSURLSession.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace faultmatrix {

// The client gives up on a reply after this long without a byte, and on any request after
// kClientTotal plus its bytes at kClientRate; a delayed reply comes later than the first. The
// limits hold for a case's own setting-up requests too, which must not time out when the
// sanitizer build starts many processes at once.
inline constexpr double kClientTimeout = 3.0;
inline constexpr double kClientTotal = 4.0;
inline constexpr std::int64_t kClientRate = 4 * 1024 * 1024;
inline constexpr std::int64_t kClientDownloadCap = 2 * 1024 * 1024;
// Below the download cap, so that a JSON document downloaded as a file shows which cap holds it.
inline constexpr std::int64_t kClientReplyCap = 1024 * 1024;
inline constexpr double kLateReply = 4.5;
// Trickles come faster than the idle limit, so only the total one ends them.
inline constexpr double kTrickle = 0.3;
// A run that has not ended after this long hangs.
inline constexpr double kRunBound = 20.0;

enum class Outcome { ErrorResult, Success, Hang, FalseSuccess, DataLost };

inline const char* nameOf(Outcome outcome)
{
    switch (outcome) {
    case Outcome::ErrorResult: return "error result";
    case Outcome::Success: return "correct success";
    case Outcome::Hang: return "hang";
    case Outcome::FalseSuccess: return "false success";
    case Outcome::DataLost: return "data lost";
    }
    return "?";
}

// A column of the matrix; "none" is the control column, where the server serves.
struct FaultKind {
    const char* name;
    std::optional<Fault> fault;
};

inline Fault made(Fault::Kind kind, int code = 0, double seconds = 0, int times = 0)
{
    Fault fault;
    fault.kind = kind;
    fault.code = code;
    fault.delaySeconds = seconds;
    fault.intervalSeconds = kTrickle;
    fault.times = times;
    return fault;
}

// A well-formed tenant configuration, as a reply may not be: over the reply cap.
inline Fault oversized()
{
    Fault fault = made(Fault::Kind::Reply);
    fault.reply = { { "qvdemo", { { "oversized", true } } }, { "padding", std::string(kClientReplyCap + kClientReplyCap / 2, 'p') } };
    return fault;
}

inline const FaultKind kFaultKinds[] = {
    { "none", std::nullopt },
    { "delay", made(Fault::Kind::Delay, 0, kLateReply) },
    { "drop", made(Fault::Kind::Drop) },
    { "http500", made(Fault::Kind::Http500) },
    { "envelope500", made(Fault::Kind::Code, 500) },
    { "envelope401", made(Fault::Kind::Code, 401) },
    { "malformed", made(Fault::Kind::MalformedJson) },
    { "array", made(Fault::Kind::JsonArray) },
    { "empty", made(Fault::Kind::EmptyObject) },
    { "unusable", made(Fault::Kind::Unusable) },
    { "slowbody", made(Fault::Kind::SlowBody) },
    { "fastbody", made(Fault::Kind::FastBody) },
    { "hugebody", made(Fault::Kind::HugeBody) },
    { "slowheaders", made(Fault::Kind::SlowHeaders) },
    // Once: what the caller does after its transport failure is its own decision.
    { "dropreused", made(Fault::Kind::DropReused, 0, 0, 1) },
    { "stalledhandshake", made(Fault::Kind::StalledHandshake) },
    { "cookieflood", made(Fault::Kind::CookieFlood) },
    { "oversized", oversized() },
};

inline bool isDropOnReuse(const FaultKind& kind)
{
    return kind.fault && kind.fault->kind == Fault::Kind::DropReused;
}

// What a call came to: whether it ended, whether it said it succeeded, whether the server's
// state confirms that, and whether what was stored before is still there.
struct Result {
    bool ended { false };
    bool reportedSuccess { false };
    bool confirmed { false };
    bool dataKept { true };
    std::string detail;
};

class Matrix;

// A row: the request name the server knows, and how the demo's call for it is driven. A
// request whose success needs nothing from the reply's data takes an envelope's 200 as the
// server's word.
struct RequestRow {
    const char* name;
    std::function<Result(Matrix&)> drive;
    bool readsNoData { false };
    // A GET: it may arrive twice, so the transfer library may send it again by itself.
    bool mayArriveTwice { false };
};

inline Outcome judge(const Result& result, const RequestRow& row, const FaultKind& kind)
{
    if (!result.ended)
        return Outcome::Hang;
    if (!result.dataKept)
        return Outcome::DataLost;
    if (!result.reportedSuccess)
        return Outcome::ErrorResult;
    bool serversWord = row.readsNoData && std::string(kind.name) == "unusable";
    return result.confirmed || serversWord ? Outcome::Success : Outcome::FalseSuccess;
}

// The hub with a logged-in user, the maker server and the simulated devices on the virtual
// clock; the server client gives up after kClientTimeout. The rows' drivers work its world.
class Matrix : public DeviceFlowTest, public ::testing::WithParamInterface<std::tuple<std::size_t, std::size_t>> {
public:
    using DeviceFlowTest::binds;
    using DeviceFlowTest::find;
    using DeviceFlowTest::hub;
    using DeviceFlowTest::serverDevice;
    using DeviceFlowTest::settle;
    using DeviceFlowTest::settleQuiet;
    using DeviceFlowTest::store;
    using DeviceFlowTest::userId;
    using ServerClientFixture::recorded;
    using ServerClientFixture::server;

    void SetUp() override
    {
        // The shared session's total limit (the log upload's), read when it is made.
        setenv("QV_RESOURCE_TIMEOUT", std::to_string(kClientTotal).c_str(), 1);
        DeviceFlowTest::SetUp();
        if (HasFatalFailure())
            return;
        auto configuration = NSURLSessionConfiguration::defaultSessionConfiguration();
        configuration.timeoutIntervalForRequest = kClientTimeout;
        configuration.timeoutIntervalForResource = kClientTotal;
        configuration.minimumTransferRate = kClientRate;
        configuration.maximumDownloadBytes = kClientDownloadCap;
        configuration.maximumReplyBytes = kClientReplyCap;
        ServerCommunicationManager::GetServerCommunication()->setSessionConfig(configuration);
    }

    const FaultKind& kind() const { return kFaultKinds[std::get<1>(GetParam())]; }

    // Puts this run's fault on the request name.
    void fault(const std::string& name)
    {
        m_takenBefore = server.faults().taken(name);
        if (kind().fault)
            server.faults().set(name, *kind().fault);
    }

    // Pumps the world until done holds; false after the run's bound.
    bool runUntil(const std::function<bool()>& done) { return settle(done, kRunBound); }

    // A device of the user, bound on the server and stored here, with its pull landed.
    std::string boundDevice(const std::string& mac, const std::string& productTypeCode, const std::string& model)
    {
        auto id = serverDevice(mac, productTypeCode, model);
        std::optional<int> code;
        auto mark = lastPullMark(userId);
        hub->bindDeviceWithDeviceId(id, std::to_string(userId), [&](int got, const std::string&, const auto&, const auto&) { code = got; });
        EXPECT_TRUE(settle([&] { return code.has_value(); })) << "binding " << mac;
        EXPECT_EQ(code.value_or(0), 200);
        settlePullAfter(userId, mark);
        return id;
    }

    bool stored(const std::string& deviceId) { return store().deviceWithId(deviceId) != nullptr; }

    static std::string home() { return std::getenv("QV_HOME"); }

    // Runs the row against this run's fault kind and checks how it ended.
    void run(const RequestRow& row)
    {
        auto started = std::chrono::steady_clock::now();
        Result result = row.drive(*this);
        auto outcome = judge(result, row, kind());
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        std::printf("[matrix] %s x %s: %s (%.2f s) %s\n", row.name, kind().name, nameOf(outcome), seconds, result.detail.c_str());
        if (!kind().fault)
            EXPECT_STREQ(nameOf(outcome), nameOf(Outcome::Success)) << result.detail;
        else
            EXPECT_TRUE(outcome == Outcome::ErrorResult || outcome == Outcome::Success) << nameOf(outcome) << ": " << result.detail;
        // A request that must not arrive twice, lost on a reused connection, is not sent again
        // behind the caller's back: the caller hears of the failure. (A drop that met no reused
        // connection left the request alone.)
        if (isDropOnReuse(kind()) && !row.mayArriveTwice && server.faults().taken(row.name) > m_takenBefore) {
            EXPECT_STREQ(nameOf(outcome), nameOf(Outcome::ErrorResult)) << result.detail;
        }
        // A reply full of cookies costs its own cookies, not the requests that follow it.
        if (kind().fault && kind().fault->kind == Fault::Kind::CookieFlood) {
            EXPECT_EQ(laterRequestStatus(), 200) << "a later request to the server";
        }
    }

private:
    long laterRequestStatus()
    {
        Awaited<long> status;
        NSURLSession::sharedSession()->dataTaskWithURL(*NSURL::URLWithString(server.httpUrl() + "/common/qv/config.json"), [&](auto, auto response, auto) {
            status.set(response ? response->statusCode() : 0);
        })->resume();
        runUntil([&] { return status.count() > 0; });
        return status.wait(0).value_or(-1);
    }

    int m_takenBefore { 0 };
};

// The test names of a matrix over these rows.
inline auto nameOfRun(const std::vector<RequestRow>& rows)
{
    return [&rows](const ::testing::TestParamInfo<Matrix::ParamType>& info) {
        return std::string(rows[std::get<0>(info.param)].name) + "_" + kFaultKinds[std::get<1>(info.param)].name;
    };
}

} // namespace faultmatrix
