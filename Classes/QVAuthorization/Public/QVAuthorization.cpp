/*
 * Sends the two kinds of login and the time zone report through the shared server client and turns
 * login replies into account data. Both logins share one success handler, which on code 200 fills
 * the account store before it calls back, so the callback can already read the new account there.
 * Their failure handlers clear the store and then report user id 0. Creating the service registers
 * the reply class and loads the request list, so the first use of the shared instance comes before
 * any request.
 */
#include "QVAuthorization/Public/QVAuthorization.h"

#include "QVAuthorization/Framework/QVAccountAuthorizeRequest.h"
#include "QVAuthorization/Framework/QVAccountAuthorizeResponse.h"
#include "QVAuthorization/Framework/QVAuthorizeTool.h"
#include "QVAuthorization/Framework/QVNewAccountAuthorizeRequest.h"
#include "QVAuthorization/Framework/QVReportTimezoneRequest.h"
#include "QVAuthorization/Public/QVAuthAccountService.h"
#include "QVAuthorization/QVAuthorizationClasses.h"
#include "QVNetwork/QVLoadProtocolPlist.h"
#include "QVNetwork/QVReplyEnvelope.h"
#include "QVNetwork/RequestMap.h"
#include "QVNetwork/ServerCommunicationManager.h"
#include "foundation/NSDate.h"
#include "foundation/NSString+Format.h"

namespace {

// A reply with code 200 fills the account store; every reply reaches the callback with what
// its payload held.
QVResponseBlock completion(QVAuthorization::Callback callback)
{
    // The callback is captured by value because the reply arrives after the login method has
    // returned.
    return [callback](const std::shared_ptr<NSURLSessionTask>&, const std::shared_ptr<QVBaseResponse>& response) {
        auto account = std::dynamic_pointer_cast<QVAccountAuthorizeResponse>(response);
        // The cast gives null when the reply is of another class or missing; the store is then
        // left alone and the callback gets 0 and no token.
        if (account && QVReplyEnvelope::isSuccessCode(account->statusCode())) {
            auto& store = QVAuthAccountService::sharedInstance();
            store.setUserId(static_cast<unsigned long>(account->userId()));
            // A successful reply without a token stores an empty text, which replaces the token of
            // an earlier login.
            store.setAccessToken(account->accessToken().value_or(""));
            store.setNeedInfo(account->needInfo());
            store.setAssociatedId(account->associatedId().value_or(""));
        }
        // Runs for codes other than 200 too, with whatever id and token the reply carried, so a
        // caller has to look at the token itself.
        if (callback)
            callback(account ? static_cast<unsigned long>(account->userId()) : 0, account ? account->accessToken() : std::nullopt);
    };
}

} // namespace

QVAuthorization& QVAuthorization::sharedInstance()
{
    static auto* authorization = new QVAuthorization();
    return *authorization;
}

QVAuthorization::QVAuthorization()
{
    // The classes come first because the request list loaded next refers to the reply class by
    // name.
    registerQVAuthorizationClasses();
    RequestMap::shareInstance().addProtocolWithFilePath(QVLoadProtocolPlist::pathForList("QVAuthorization", "Protocols/QVAuthorizationProtocols", true));
}

void QVAuthorization::authorizeDevice(const std::string& appKey, const std::string& appSecret, const std::string& associatedId, Callback callback)
{
    // The cast comes before the multiplication, so the text is in milliseconds but always a whole
    // second: 1700.9 seconds give "1700000".
    auto timestamp = stringWithFormat("%lld", static_cast<long long>(NSDate::date().timeIntervalSince1970()) * 1000);
    // The secret enters the signature but not the query below. With timestamp "1700000", version
    // "1.0", key "k" and secret "s", the sorted values join to "1.01700000ks", which is then
    // hashed.
    auto sign = QVAuthorizeTool::generateSignWithDiction(Value {
        { "api_timestamp", timestamp },
        { "api_version", kApiVersion },
        { "api_appKey", appKey },
        { "api_appSecret", appSecret },
    });
    auto request = std::make_shared<QVNewAccountAuthorizeRequest>();
    request->addParamesWithDic(Value { { "associatedId", associatedId }, { "notCreate", false } });
    // Timestamp, version and key must be the same texts that were signed; reading the clock again
    // here could give a timestamp that no longer fits the signature.
    request->urlAppendingString(stringWithFormat("?api_sign=%@&api_timestamp=%@&api_version=%@&api_appKey=%@", sign, timestamp, kApiVersion, appKey));
    ServerCommunicationManager::GetServerCommunication()->sendRequestCompleteWithResponseFailureWithResponse(request, completion(callback),
        [callback](const std::shared_ptr<NSURLSessionTask>&, const std::shared_ptr<QVBaseResponse>&) {
            // Cleared before the callback, so that code asking the store from inside it finds no
            // account.
            QVAuthAccountService::sharedInstance().clear();
            if (callback)
                callback(0, std::string());
        });
}

void QVAuthorization::authorize(std::int32_t tenantId, std::int32_t subscriptionId, const std::optional<std::string>& associatedId, Callback callback)
{
    auto request = std::make_shared<QVAccountAuthorizeRequest>(tenantId, subscriptionId, associatedId);
    ServerCommunicationManager::GetServerCommunication()->sendRequestCompleteWithResponseFailureWithResponse(request, completion(callback),
        [callback](const std::shared_ptr<NSURLSessionTask>&, const std::shared_ptr<QVBaseResponse>&) {
            // The same clearing as in authorizeDevice, but the callback gets an absent token here
            // and an empty one there; callers have to treat both as failure.
            QVAuthAccountService::sharedInstance().clear();
            if (callback)
                callback(0, std::nullopt);
        });
}

void QVAuthorization::reportTimezone(const std::optional<std::string>& model, const std::optional<std::string>& mac)
{
    auto request = std::make_shared<QVReportTimezoneRequest>(mac, model);
    ServerCommunicationManager::GetServerCommunication()->sendRequestSuccessFailure(request, nullptr, nullptr);
}
