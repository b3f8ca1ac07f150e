/*
 * Finds a canned reply by request name and delivers it through the request's delegate.
 * Construction fills the table from the configuration, and entries can be set or removed
 * afterwards; the mutex guards the table in both cases. sendRequest copies the reply out and
 * queues handleRequest on the main queue, which parses the text, builds the response and picks the
 * callback.
 */
#include "QVNetwork/ProtocolSimulator.h"

#include "QVNetwork/QVBaseRequest.h"
#include "QVNetwork/QVBaseResponse.h"
#include "QVNetwork/ServerCommunicationDelegate.h"
#include "QVNetwork/ServerCommunicationManager.h"
#include "dispatch/DispatchQueue.h"
#include "foundation/Value.h"

ProtocolSimulator::ProtocolSimulator()
    : ProtocolSimulator(ConfigFileCenter())
{
}

ProtocolSimulator::ProtocolSimulator(ConfigFileCenter configCenter)
    : m_configCenter(std::move(configCenter))
{
    prepareResoponseData();
}

void ProtocolSimulator::prepareResoponseData()
{
    auto text = m_configCenter.readConfigWithName(kConfigName);
    if (!text)
        return;
    auto config = parseJSON(*text);
    if (!config)
        return;
    const Value& responses = valueForKey(*config, "response");
    if (!responses.is_object())
        return;
    std::lock_guard lock(m_mutex);
    // Replies are turned back into text so that they have the same form as those given to
    // setResponseUTF8String. A name that is already stored is overwritten.
    for (auto& [name, reply] : responses.items())
        m_responseDataDic[name] = toJSONString(reply, true);
}

void ProtocolSimulator::setResponseUTF8String(const std::string& text, const std::string& requestName)
{
    std::lock_guard lock(m_mutex);
    m_responseDataDic[requestName] = text;
}

void ProtocolSimulator::removeResponseUTF8StringForRequestName(const std::string& requestName)
{
    std::lock_guard lock(m_mutex);
    m_responseDataDic.erase(requestName);
}

std::optional<std::string> ProtocolSimulator::responseUTF8StringForRequestName(const std::string& requestName) const
{
    std::lock_guard lock(m_mutex);
    auto found = m_responseDataDic.find(requestName);
    return found == m_responseDataDic.end() ? std::nullopt : std::optional(found->second);
}

bool ProtocolSimulator::sendRequest(const std::shared_ptr<QVBaseRequest>& request)
{
    if (!request)
        return false;
    auto reply = responseUTF8StringForRequestName(request->requestName());
    // An empty text counts as no reply: the caller gets false and no callback follows.
    if (!reply || reply->empty())
        return false;
    // The block owns the request and its own copy of the text, so changing the table or destroying
    // the simulator does not affect a reply already queued.
    dispatch_async(dispatch_get_main_queue(), [request, text = *reply] { handleRequest(request, text); });
    return true;
}

void ProtocolSimulator::handleRequest(const std::shared_ptr<QVBaseRequest>& request, const std::string& responseData)
{
    // Text that does not parse is passed on as a null value instead of ending the call here.
    auto json = parseJSON(responseData).value_or(Value());
    auto response = ServerCommunicationManager::GetServerCommunication()->responseFromRequest(request, json);
    // The request holds its delegate weakly. Locking it once keeps it alive through the callback;
    // if it is already gone, neither callback is made.
    auto delegate = request->delegate();
    if (response->ret() == QVResponseRetSuccess) {
        response->setError(nullptr);
        if (delegate)
            delegate->onRequestSuccess(response);
    } else if (delegate) {
        delegate->onRequestFail(response);
    }
}
