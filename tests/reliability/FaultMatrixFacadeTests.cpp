// The facade's request of the demo host, the tenant configuration download, against every
// fault kind of the maker server. Its own program: the facade brings the web view along.
#include "FaultMatrix.h"

#include "Network/JXDownConfigJsonRequest.h"
#include "Network/QVBluetoothUIRequestManager.h"
#include "QVBluetoothUIManager.h"
#include "QVNetwork/QVBaseResponse.h"
#include "foundation/NSUserDefaults.h"
#include "maker-server/ControlApi.h"

using namespace faultmatrix;

namespace {

// Seeds the stored configuration with a known value, downloads under the armed fault, hands the
// answer to the saving step and judges the call by what the store holds afterwards. The callback
// carries no result code, so the stored value is the evidence.
Result tenantConfiguration(Matrix& t)
{
    auto& defaults = NSUserDefaults::standardUserDefaults();
    const Value before { { "kept", true } };
    defaults.setObject(before, JXDownConfigJsonRequest::kTenantConfigKey);
    t.fault("JXDownConfigJson");
    Awaited<std::shared_ptr<QVBaseResponse>> done;
    QVBluetoothUIRequestManager::shareInstance().downConfigJson([&](const std::shared_ptr<QVBaseResponse>& response) { done.set(response); });
    Result result;
    result.ended = t.runUntil([&] { return done.count() > 0; });
    if (!result.ended)
        return result;
    auto response = *done.wait(0);
    // Stays empty unless a response with binary data arrived. The saving step still runs then, so
    // a failed download is put through it too.
    std::optional<std::string> path;
    if (response && response->data().is_binary())
        path = std::string(response->data().get_binary().begin(), response->data().get_binary().end());
    // The step the framework takes with the download.
    QVBluetoothUIManager::saveTenantConfig(path, "qvdemo");
    auto after = defaults.objectForKey(JXDownConfigJsonRequest::kTenantConfigKey);
    auto served = ControlApi::tenantConfiguration(t.server.store());
    // Success shows as a change from the seeded value, so the seed must differ from the
    // configuration the server serves for "qvdemo".
    result.reportedSuccess = after != before;
    result.confirmed = served.contains("qvdemo") && after == served["qvdemo"];
    result.dataKept = result.reportedSuccess || after == before;
    result.detail = "stored " + after.dump();
    return result;
}

const std::vector<RequestRow> kRows { { "JXDownConfigJson", tenantConfiguration, false, true } };

} // namespace

class FacadeCalls : public Matrix {
};

TEST_P(FacadeCalls, EndInAnErrorResultOrAConfirmedSuccess)
{
    run(kRows[std::get<0>(GetParam())]);
}

// The table has a single row, so the row index is 0 throughout and the runs differ in the fault
// kind index.
INSTANTIATE_TEST_SUITE_P(FaultMatrix, FacadeCalls,
    ::testing::Combine(::testing::Range<std::size_t>(0, kRows.size()), ::testing::Range<std::size_t>(0, std::size(kFaultKinds))), nameOfRun(kRows));
