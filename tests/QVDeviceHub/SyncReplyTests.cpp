#include "HubTestSupport.h"

#include "QVNetwork/QVBaseResponse.h"
#include "QVNetwork/ServerCommunicationManager.h"

namespace {

// The hub's pull answered with a reply the test writes.
class SyncReply : public HubWithUser {
protected:
    struct Result {
        int code { -1 };
        std::string msg;
    };

    Result pullAnswered(const Value& data)
    {
        Fault reply = fault(Fault::Kind::Reply);
        reply.reply = Value { { "code", 200 }, { "msg", "success" }, { "data", data } };
        server.faults().set("QVSyncDataFromServer", reply);
        std::optional<Result> result;
        hub->syncFromServerCompletion([&](int code, const std::string& msg) { result = Result { code, msg }; });
        EXPECT_TRUE(RunLoop::main().runUntil([&] { return result.has_value(); }, 15));
        server.faults().clearAll();
        return result.value_or(Result {});
    }

    Value stamp() { return NSUserDefaults::standardUserDefaults().objectForKey("VeMar" + userIdText); }
};

constexpr long long kFarFuture = 4'000'000'000'000;

} // namespace

// A 200 whose lists are not lists of rows is not the server's state: storing what can be read
// of it would move the mark of the last pull past rows that never arrived, and no later pull
// would bring them.
TEST_F(SyncReply, AReplyWithMistypedListsStoresNothingAndKeepsTheMark)
{
    storeDevice("D-kept", "C4:00:00:00:00:01", "1");
    const Value device { { "id", "D-new" }, { "mac", "C4:00:00:00:00:02" }, { "productTypeCode", "1" } };
    struct Case {
        const char* name;
        Value data;
    };
    const Case cases[] = {
        { "devices as a text", { { "devices", "broken" }, { "maxTs", kFarFuture } } },
        { "device users as a number", { { "devices", Value::array({ device }) }, { "deviceUsers", 7 }, { "maxTs", kFarFuture } } },
        { "settings that are not rows", { { "devices", Value::array({ device }) }, { "deviceSettings", Value::array({ 1, "a" }) }, { "maxTs", kFarFuture } } },
        { "a status list with a null row", { { "deviceStatus", Value::array({ Value(), { { "id", "T-1" } } }) }, { "maxTs", kFarFuture } } },
    };
    Value before = stamp();
    ASSERT_FALSE(before.is_null());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto result = pullAnswered(c.data);
        EXPECT_EQ(result.code, QVResponseRetInvalidData);
        EXPECT_EQ(result.msg, ServerCommunicationManager::kInvalidDataMessage);
        EXPECT_EQ(stamp(), before);
        EXPECT_EQ(hub->localDataHelper().deviceWithId("D-new"), nullptr);
        EXPECT_NE(hub->localDataHelper().deviceWithId("D-kept"), nullptr);
    }

    // Lists that are absent, null, one row or rows are the server's state.
    auto sound = pullAnswered({ { "devices", device }, { "deviceUsers", nullptr }, { "deviceSettings", Value::array() }, { "maxTs", 42 } });
    EXPECT_EQ(sound.code, 200);
    EXPECT_EQ(stamp(), Value(42));
    EXPECT_NE(hub->localDataHelper().deviceWithId("D-new"), nullptr);
}
