/*
 * Answers the account requests, picked by route name, and leaves other names to the caller by
 * returning nothing. Both ways of signing in first settle the tenant, then the account within that
 * tenant, and finish by renewing the tokens and sending them through the same reply builder. The
 * profile update works on the account already attached to the request, while a time-zone report is
 * also taken without one. All state lives in the store, so the handlers share nothing else between
 * requests.
 */
#include "maker-server/AccountApi.h"

#include "maker-server/JsonFields.h"
#include "maker-server/RequestSignature.h"

std::optional<Envelope> AccountApi::handle(const ApiRequest& request)
{
    auto& name = request.route.name;
    if (name == "QVNewAccountAuthorize")
        return loginTenant(request);
    if (name == "QVAccountAuthorize")
        return authorize(request);
    if (name == "QVBluetoothUIUpdateUser")
        return updateUser(request);
    if (name == "QVReportTimezoneRequest" || name == "QVUploadTimezone")
        return report(request);
    return std::nullopt;
}

// Both callers pass what renewTokens returned. The account they looked up before that call must
// not be used here, since the reply has to carry the renewed tokens.
nlohmann::json AccountApi::accountReply(const MakerAccount& account)
{
    return {
        { "accessToken", account.accessToken },
        { "businessToken", account.businessToken },
        { "userId", account.userId },
        { "needInfo", account.needInfo },
        { "associatedId", account.associatedId },
    };
}

Envelope AccountApi::loginTenant(const ApiRequest& request)
{
    auto sign = request.query.value("api_sign");
    auto timestamp = request.query.value("api_timestamp");
    auto version = request.query.value("api_version");
    auto appKey = request.query.value("api_appKey");
    if (!sign || !timestamp || !version || !appKey)
        return Envelope::failure(EnvelopeCode::BadRequest, "api_sign, api_timestamp, api_version and api_appKey are required");
    // The app key picks the tenant whose secret goes into the expected signature, so this lookup
    // has to come before the comparison.
    auto tenant = m_store.tenantByAppKey(*appKey);
    if (!tenant)
        return Envelope::failure(EnvelopeCode::Forbidden, "unknown app key");
    if (*sign != RequestSignature::tenantSign({ *timestamp, *version, *appKey, tenant->appSecret }))
        return Envelope::failure(EnvelopeCode::Forbidden, "api_sign does not match the app key and secret");

    auto associatedId = JsonFields::nonEmptyText(request.body, "associatedId");
    if (!associatedId)
        return Envelope::failure(EnvelopeCode::BadRequest, "associatedId is required");
    auto notCreate = request.body.find("notCreate");
    // Creation is blocked only by a boolean true. A missing notCreate, false, the number 1 or the
    // text "true" all leave mayCreate true.
    bool mayCreate = notCreate == request.body.end() || !notCreate->is_boolean() || !notCreate->get<bool>();
    auto account = m_store.accountByAssociatedId(tenant->name, *associatedId);
    if (!account && !mayCreate)
        return Envelope::failure(EnvelopeCode::AccountNotFound, "the account does not exist");
    if (!account)
        account = m_store.createAccount(tenant->name, *associatedId);
    return Envelope::ok(accountReply(m_store.renewTokens(account->userId)));
}

Envelope AccountApi::authorize(const ApiRequest& request)
{
    auto tenantId = JsonFields::integer(request.body, "tenantId");
    // The subscriptionId only has to be present as an integer; its value plays no further part
    // here.
    if (!tenantId || !JsonFields::integer(request.body, "subscriptionId"))
        return Envelope::failure(EnvelopeCode::BadRequest, "tenantId and subscriptionId are required");
    auto tenant = m_store.tenantById(*tenantId);
    if (!tenant)
        return Envelope::failure(EnvelopeCode::Forbidden, "unknown tenant");
    // An associatedId in the body wins over the account of the access token. The token's account
    // counts only when it belongs to the tenant named in the body, so a token of one tenant does
    // not sign in under another.
    std::optional<MakerAccount> account;
    if (auto associatedId = JsonFields::nonEmptyText(request.body, "associatedId"))
        account = m_store.createAccount(tenant->name, *associatedId);
    else if (request.account && request.account->tenant == tenant->name)
        account = request.account;
    if (!account)
        return Envelope::failure(EnvelopeCode::BadRequest, "associatedId is required");
    return Envelope::ok(accountReply(m_store.renewTokens(account->userId)));
}

Envelope AccountApi::updateUser(const ApiRequest& request)
{
    // Only these keys are copied from the body; others are dropped without an error. A key that is
    // absent is left out of the update, whereas one sent as null is passed on as null.
    static constexpr const char* kProfileKeys[] = { "id", "name", "headImg", "sex", "birthday", "height", "waist", "lengthUnit", "weightUnit" };
    auto profile = nlohmann::json::object();
    for (auto* key : kProfileKeys) {
        if (request.body.contains(key))
            profile[key] = request.body[key];
    }
    // The request must arrive with its account filled in, because the user id is read from it
    // directly.
    m_store.updateProfile(request.account->userId, profile);
    // Reads the account again after the update, so the reply shows the profile as stored and not
    // merely the keys that were sent.
    return Envelope::ok(m_store.account(request.account->userId)->profile);
}

Envelope AccountApi::report(const ApiRequest& request)
{
    if (!JsonFields::text(request.body, "zone"))
        return Envelope::failure(EnvelopeCode::BadRequest, "zone is required");
    // The route name keeps the two kinds of time-zone request apart in the store. A report without
    // an account is filed under user 0.
    m_store.addReport(std::string(request.route.name), request.account ? request.account->userId : 0, request.body);
    return Envelope::ok();
}
