#pragma once

#include "QVNetwork/ConfigFileCenter.h"
#include "runtime/NSObject.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

class QVBaseRequest;

// Answers requests from canned replies instead of the server: a reply text per request name,
// loaded from the configuration "protocol/protocolSimulator" ({"response": {name: reply}}).
// The reply goes to the request's delegate on the main queue, unsigned and unsent.
class ProtocolSimulator : public NSObject {
public:
    static constexpr const char* kConfigName = "protocol/protocolSimulator";

    ProtocolSimulator();
    explicit ProtocolSimulator(ConfigFileCenter configCenter);

    void setResponseUTF8String(const std::string& text, const std::string& requestName);
    void removeResponseUTF8StringForRequestName(const std::string& requestName);
    std::optional<std::string> responseUTF8StringForRequestName(const std::string& requestName) const;
    // True when a reply is stored for the request's name; it then arrives on the main queue.
    bool sendRequest(const std::shared_ptr<QVBaseRequest>& request);
    // Success when the reply parses with ret 200, failure otherwise.
    static void handleRequest(const std::shared_ptr<QVBaseRequest>& request, const std::string& responseData);

private:
    void prepareResoponseData();

    ConfigFileCenter m_configCenter;
    mutable std::mutex m_mutex;
    std::map<std::string, std::string> m_responseDataDic;
};
