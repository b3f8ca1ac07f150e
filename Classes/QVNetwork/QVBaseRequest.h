#pragma once

#include "foundation/Data.h"
#include "foundation/Value.h"
#include "runtime/NSObject.h"

#include <any>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class ServerCommunicationDelegate;

// One server request: its name in the request map, HTTP method, JSON body parameters, the
// query text appended to its URL, extra header fields and upload parts. The client signs it
// just before sending by appending request id, request token and access token to the query.
class QVBaseRequest : public NSObject {
public:
    static std::shared_ptr<QVBaseRequest> make() { return std::make_shared<QVBaseRequest>(); }

    // Field name to value.
    std::map<std::string, std::string>& customHeaders() { return m_customHeaders; }
    const std::string& method() const { return m_method; }
    void setMethod(std::string method) { m_method = std::move(method); }
    // The body parameters, a JSON object.
    Value& dataDict() { return m_dataDict; }
    const Value& dataDict() const { return m_dataDict; }
    const std::optional<std::string>& dataDictJSON() const { return m_dataDictJSON; }
    void setDataDictJSON(std::optional<std::string> json) { m_dataDictJSON = std::move(json); }
    // Upload parts as objects: "key", "data" (bytes), optional "file" and "mimetype".
    Value& binaryDataArray() { return m_binaryDataArray; }
    const Value& binaryDataArray() const { return m_binaryDataArray; }
    // Upload parts as objects: "key", "filepath" (or "data"), optional "file" and "mimetype".
    Value& fileDataArray() { return m_fileDataArray; }
    const Value& fileDataArray() const { return m_fileDataArray; }
    const std::string& urlAppendingString() const { return m_urlAppendingString; }
    void setUrlAppendingString(std::string text) { m_urlAppendingString = std::move(text); }
    const std::string& requestName() const { return m_requestName; }
    void setRequestName(std::string name) { m_requestName = std::move(name); }
    std::shared_ptr<ServerCommunicationDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<ServerCommunicationDelegate> delegate) { m_delegate = std::move(delegate); }
    std::uint32_t requestId() const { return m_requestId; }
    void setRequestId(std::uint32_t requestId) { m_requestId = requestId; }
    const std::any& context() const { return m_context; }
    void setContext(std::any context) { m_context = std::move(context); }
    const Value& requestCookieDict() const { return m_requestCookieDict; }
    void setRequestCookieDict(Value cookies) { m_requestCookieDict = std::move(cookies); }
    std::int32_t timeout() const { return m_timeout; }
    void setTimeout(std::int32_t timeout) { m_timeout = timeout; }
    std::int32_t baseRequestType() const { return m_baseRequestType; }
    void setBaseRequestType(std::int32_t type) { m_baseRequestType = type; }
    bool needsCacheResponse() const { return m_needsCacheResponse; }
    void setNeedsCacheResponse(bool needs) { m_needsCacheResponse = needs; }
    bool accountNeedToLogin() const { return m_accountNeedToLogin; }
    void setAccountNeedToLogin(bool needs) { m_accountNeedToLogin = needs; }
    bool needToPublicParameters() const { return m_needToPublicParameters; }
    void setNeedToPublicParameters(bool needs) { m_needToPublicParameters = needs; }

    // The request map's URL for the name, filled with the API host; nullopt when the map has
    // no entry for it. Requests with a fixed URL override it.
    virtual std::optional<std::string> requestUrl() const;
    // The response class the request map names for it; "" when none.
    virtual std::string responseName() const;
    std::map<std::string, std::string> httpHeader() const { return m_customHeaders; }

    void setRequestProtocolName(std::string name) { m_requestName = std::move(name); }
    void setRequestHttpGet() { m_method = "GET"; }
    void setRequestHttpPost() { m_method = "POST"; }

    // The body is kept in two forms side by side. Most requests carry a few members as values
    // (dataDict()), which the caller, the signing steps and the tests read back and change. An
    // upload of measurements or steps carries one list of thousands of records: as a Value it
    // would be a tree of nodes written out again into a second copy, so its caller writes it
    // once as JSON text straight into the bytes sent, shared with the transfer. Both forms go
    // out as one object, in key order; a text member stands over a value of its key so that
    // the body never holds a key twice, whichever form gave it last.
    //
    // Any value goes into the body as it is; a null value does nothing.
    void addStringValue(Value value, const std::string& key);
    // A body member given as its JSON text, written by the caller (a list of thousands of
    // records need not be built as a Value first) straight into the bytes of a body that holds
    // it alone. Handed out for a key by jsonTextMember, which has written the body's start and
    // the key; the caller appends the value's JSON text, which goes into the body as it is, and
    // gives the member back with addJSONTextMember, which ends the body. Move-only: the bytes
    // are never copied on the way.
    class JSONTextMember {
    public:
        JSONTextMember(JSONTextMember&&) = default;
        JSONTextMember& operator=(JSONTextMember&&) = default;

        // Room for this many more bytes of the value.
        void reserve(std::size_t valueBytes) { m_bytes.reserve(m_bytes.size() + valueBytes + 1); }
        void append(std::string_view text)
        {
            const auto* first = reinterpret_cast<const std::uint8_t*>(text.data());
            m_bytes.insert(m_bytes.end(), first, first + text.size());
        }
        void append(char character) { m_bytes.push_back(static_cast<std::uint8_t>(character)); }

    private:
        friend class QVBaseRequest;
        explicit JSONTextMember(std::string key);

        std::string m_key;
        std::vector<std::uint8_t> m_bytes; // the body so far: its start, the key, the value
    };
    static JSONTextMember jsonTextMember(std::string key);
    // Not in dataDict(); it stands over a member of the same key there, until addStringValue
    // gives the key again.
    void addJSONTextMember(JSONTextMember member);
    // The body's compact JSON text: the members of dataDict() and the JSON text members, in
    // key order.
    Data bodyData() const;
    // The same bytes; a body that is one JSON text member alone is shared, not copied.
    std::shared_ptr<const Data> sharedBodyData() const;
    // Every member of an object; anything else does nothing.
    void addDictionaryValue(Value dictionary);
    // A number as its text, a text as it is, anything else (or nothing) "".
    std::string getStringValueForKey(const std::string& key) const;
    // Both percent-encoded for a URL path; nothing when either is empty.
    void addEncode(const std::string& value, const std::string& key);
    static std::string encodeStringForURL(const std::string& text);
    void addBinaryValue(const Data& data, const std::string& key, const std::string& fileName, const std::optional<std::string>& mimeType);
    void addFilePathValue(const std::string& path, const std::string& key, const std::string& fileName, const std::optional<std::string>& mimeType);
    void addBinaryData(const Data& data, const std::string& fileName);
    void addStrValue(const std::string& value, const std::string& field);
    void setHttpHeader(const std::map<std::string, std::string>& headers);

    // The signing steps, each appending one part to the query.
    void appendRequestId(const std::string& requestId);
    // With the current time and a fresh random number.
    void generateRequestToken();
    // With the given time (seconds since 1970) and random number (8 hex digits).
    void generateRequestToken(std::int32_t ts, const std::string& rnd);
    // The access token the account store keeps, "" when there is none.
    void appendRequestAccessToken();
    // URL followed by the query; every "?" of the query becomes "&" when both hold one.
    // nullopt when the request has no URL.
    std::optional<std::string> mergeUrlParameters() const;
    // Upper-case hex MD5 of the UTF-8 bytes up to the first NUL.
    static std::string md5HexDigest(const std::string& text);

    // A device identifier kept in the keychain, so it outlives a reinstall.
    static std::string udid();
    static std::optional<std::string> getUUIDWithKey(const std::string& key);
    static bool save(const std::string& key, const std::string& value);
    static void deleteKeyData(const std::string& key);
    static std::string appVersion();
    static std::string systemType() { return "2"; }

private:
    // "?" for a query without one, "&" after a "?" and a "=", else nothing.
    std::string separator() const;

    std::map<std::string, std::string> m_customHeaders;
    std::string m_method { "GET" };
    Value m_dataDict = Value::object();
    // By key: the bytes of a body holding the member alone.
    std::map<std::string, std::shared_ptr<const Data>> m_jsonTextValues;
    std::optional<std::string> m_dataDictJSON;
    Value m_binaryDataArray = Value::array();
    Value m_fileDataArray = Value::array();
    std::string m_urlAppendingString;
    std::string m_requestName;
    std::weak_ptr<ServerCommunicationDelegate> m_delegate;
    std::uint32_t m_requestId { 0xFFFFFFFFu };
    std::any m_context;
    Value m_requestCookieDict;
    std::int32_t m_timeout { 0 };
    std::int32_t m_baseRequestType { 0 };
    bool m_needsCacheResponse { false };
    bool m_accountNeedToLogin { false };
    bool m_needToPublicParameters { false };
};
