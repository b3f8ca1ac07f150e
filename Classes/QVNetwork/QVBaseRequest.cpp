/*
 * Collects a request's parameters, headers and upload parts, writes its JSON body and builds its
 * final URL. Body members are held as values in m_dataDict or as finished JSON text in
 * m_jsonTextValues, and bodyData merges the two. The signing steps extend m_urlAppendingString one
 * after another, so they must run before mergeUrlParameters joins it to the URL. Nothing here
 * takes a lock, so one request must not be changed from several threads at once. The static
 * keychain methods work apart from any request and keep the device identifier.
 */
#include "QVNetwork/QVBaseRequest.h"

#include "QVNetwork/RequestMap.h"
#include "foundation/NSBundle.h"
#include "foundation/NSCharacterSet.h"
#include "foundation/NSDate.h"
#include "foundation/NSString.h"
#include "foundation/NSUUID.h"
#include "foundation/NSUserDefaults.h"
#include "network/CommonDigest.h"
#include "network/SecItem.h"

#include <cstring>

namespace {

constexpr const char* kRequestTokenSalt = "7d1ceQ93*5806kWm28b4e91470a6dH35ropa86419fTc3057_!";

// Search, add and delete all start from these attributes, so they meet the same item. The key
// serves as both service and account.
SecDictionary keychainQuery(const std::string& key)
{
    return {
        { kSecClass, std::string(kSecClassGenericPassword) },
        { kSecAttrService, key },
        { kSecAttrAccount, key },
        { kSecAttrAccessible, std::string(kSecAttrAccessibleAfterFirstUnlock) },
    };
}

} // namespace

std::optional<std::string> QVBaseRequest::requestUrl() const
{
    return RequestMap::shareInstance().getRequestV2UrlByName(m_requestName);
}

std::string QVBaseRequest::responseName() const
{
    return RequestMap::shareInstance().getResponseV2ByName(m_requestName);
}

void QVBaseRequest::addStringValue(Value value, const std::string& key)
{
    // A null leaves the key as it was in both forms, so it cannot be used to remove a member.
    if (value.is_null() || value.is_discarded())
        return;
    // bodyData prefers the text form, so an older text under this key would otherwise hide the new
    // value.
    m_jsonTextValues.erase(key);
    m_dataDict[key] = std::move(value);
}

QVBaseRequest::JSONTextMember::JSONTextMember(std::string key)
    : m_key(std::move(key))
{
    // For the key "steps" the bytes start as {"steps": and the value's text follows directly.
    std::string start = "{";
    appendJSONText(start, m_key);
    start += ':';
    append(start);
}

QVBaseRequest::JSONTextMember QVBaseRequest::jsonTextMember(std::string key)
{
    return JSONTextMember(std::move(key));
}

void QVBaseRequest::addJSONTextMember(JSONTextMember member)
{
    // A member moved from has no start: it gives nothing.
    if (member.m_bytes.empty())
        return;
    // With the closing brace the bytes are a whole JSON object that can be sent unchanged. A value
    // of the same key stays in m_dataDict and is merely skipped when the body is written.
    member.append('}');
    m_jsonTextValues[std::move(member.m_key)] = std::make_shared<const Data>(std::move(member.m_bytes));
}

Data QVBaseRequest::bodyData() const
{
    if (m_jsonTextValues.empty() || !m_dataDict.is_object())
        return Data::dataWithString(toJSONString(m_dataDict));
    const auto& members = m_dataDict.get_ref<const Value::object_t&>();
    // Written once, straight into the bytes that are sent.
    std::size_t size = 2;
    // Each length includes that body's own two braces, which are not copied, and this leaves room
    // for the commas. The 256 bytes added below are a first allowance for the values; the vector
    // grows if they need more.
    for (const auto& [key, body] : m_jsonTextValues)
        size += body->length();
    std::vector<std::uint8_t> bytes;
    bytes.reserve(size + 256);
    // As bytes, so each piece is one block copy rather than a conversion per character.
    auto add = [&](std::string_view text) {
        const auto* first = reinterpret_cast<const std::uint8_t*>(text.data());
        bytes.insert(bytes.end(), first, first + text.size());
    };
    auto comma = [&] {
        // While the size is 1 only the opening brace has been written, so the first member gets no
        // comma.
        if (bytes.size() > 1)
            add(",");
    };
    add("{");
    // Both lists are in key order: the body's members are written in one merging pass.
    auto value = members.begin();
    std::string piece;
    auto addValue = [&] {
        comma();
        piece.clear();
        appendJSONText(piece, value->first);
        piece += ':';
        appendJSON(piece, value->second);
        add(piece);
    };
    // With values a, c, e and texts c, d: the round for c writes value a, skips value c and writes
    // text c; the round for d writes text d, as e sorts after it; the loop below writes e. The
    // result is a, c, d, e.
    for (const auto& [key, body] : m_jsonTextValues) {
        for (; value != members.end() && value->first <= key; ++value) {
            if (value->first != key)
                addValue();
        }
        comma();
        // The member as it stands in its own body, between that body's braces.
        add(body->view().substr(1, body->length() - 2));
    }
    for (; value != members.end(); ++value)
        addValue();
    add("}");
    return Data(std::move(bytes));
}

std::shared_ptr<const Data> QVBaseRequest::sharedBodyData() const
{
    // The stored pointer can be handed out because the bytes are const: giving the key again
    // replaces the pointer, and a transfer still holding the old one keeps its bytes.
    if (m_jsonTextValues.size() == 1 && m_dataDict.is_object() && m_dataDict.empty())
        return m_jsonTextValues.begin()->second;
    return std::make_shared<const Data>(bodyData());
}

void QVBaseRequest::addDictionaryValue(Value dictionary)
{
    if (!dictionary.is_object())
        return;
    // Going through addStringValue skips nulls and displaces text members of the same keys. The
    // values can be moved out because the dictionary is this call's own.
    for (auto& [key, value] : dictionary.get_ref<Value::object_t&>())
        addStringValue(std::move(value), key);
}

std::string QVBaseRequest::getStringValueForKey(const std::string& key) const
{
    // Only m_dataDict is searched, so a key held just as JSON text gives "".
    const Value& value = valueForKey(m_dataDict, key);
    if (value.is_string() || isNumber(value) || value.is_boolean())
        return stringValue(value);
    return {};
}

std::string QVBaseRequest::encodeStringForURL(const std::string& text)
{
    // The path set leaves characters such as "/" and "&" as they are, while a space becomes "%20".
    // Text that cannot be encoded comes back unchanged.
    return stringByAddingPercentEncodingWithAllowedCharacters(text, NSCharacterSet::URLPathAllowedCharacterSet()).value_or(text);
}

void QVBaseRequest::addEncode(const std::string& value, const std::string& key)
{
    if (value.empty() || key.empty())
        return;
    // The member is stored under the encoded key: "a b" has to be read back as "a%20b".
    m_dataDict[encodeStringForURL(key)] = encodeStringForURL(value);
}

void QVBaseRequest::addBinaryValue(const Data& data, const std::string& key, const std::string& fileName, const std::optional<std::string>& mimeType)
{
    if (data.empty() || key.empty())
        return;
    Value part { { "key", key }, { "data", Value::binary(data.vector()) } };
    if (!fileName.empty())
        part["file"] = fileName;
    if (mimeType)
        part["mimetype"] = *mimeType;
    m_binaryDataArray.push_back(std::move(part));
}

void QVBaseRequest::addFilePathValue(const std::string& path, const std::string& key, const std::string& fileName, const std::optional<std::string>& mimeType)
{
    if (path.empty() || key.empty())
        return;
    // Only the path is recorded; the file is neither opened nor checked at this point.
    Value part { { "key", key }, { "filepath", path } };
    if (!fileName.empty())
        part["file"] = fileName;
    if (mimeType)
        part["mimetype"] = *mimeType;
    m_fileDataArray.push_back(std::move(part));
}

void QVBaseRequest::addBinaryData(const Data& data, const std::string& fileName)
{
    if (data.empty() || fileName.empty())
        return;
    // This part holds bytes and has no "key", yet it joins the file parts, so code that walks
    // m_fileDataArray must expect both shapes.
    m_fileDataArray.push_back(Value { { "data", Value::binary(data.vector()) }, { "file", fileName } });
}

void QVBaseRequest::addStrValue(const std::string& value, const std::string& field)
{
    if (value.empty() || field.empty())
        return;
    m_customHeaders[field] = value;
}

void QVBaseRequest::setHttpHeader(const std::map<std::string, std::string>& headers)
{
    // Merges into the fields already set, replacing equal names and keeping the rest. Unlike
    // addStrValue it also takes empty names and values.
    for (auto& [field, value] : headers)
        m_customHeaders[field] = value;
}

std::string QVBaseRequest::separator() const
{
    // An empty query gives "?", "?requestId=7" gives "&", and a bare "?" gives nothing. Only the
    // query is looked at, not the URL; mergeUrlParameters settles a "?" in both.
    if (m_urlAppendingString.find('?') == std::string::npos)
        return "?";
    return m_urlAppendingString.find('=') != std::string::npos ? "&" : "";
}

void QVBaseRequest::appendRequestId(const std::string& requestId)
{
    m_urlAppendingString += separator() + "requestId=" + requestId + "&version=4.6";
}

void QVBaseRequest::generateRequestToken()
{
    auto ts = static_cast<std::int32_t>(NSDate::date().timeIntervalSince1970());
    auto uuid = NSUUID().UUIDString();
    // A UUID's text ends in a group of twelve hex digits, so its last 8 characters never include a
    // dash.
    generateRequestToken(ts, uuid.substr(uuid.size() - 8));
}

void QVBaseRequest::generateRequestToken(std::int32_t ts, const std::string& rnd)
{
    auto stamp = std::to_string(ts);
    // The hash takes rnd, the salt and the time in this order. The query repeats rnd and the time,
    // so both places must use exactly the same text.
    auto token = md5HexDigest(rnd + kRequestTokenSalt + stamp);
    m_urlAppendingString += separator() + "requestToken=" + token + "&rnd=" + rnd + "&ts=" + stamp;
}

void QVBaseRequest::appendRequestAccessToken()
{
    auto token = NSUserDefaults::standardUserDefaults().stringForKey("vk_token").value_or("");
    // Without a stored token the parameter is still appended, as "accessToken=".
    m_urlAppendingString += separator() + "accessToken=" + token;
}

std::optional<std::string> QVBaseRequest::mergeUrlParameters() const
{
    auto url = requestUrl();
    if (!url)
        return std::nullopt;
    // For example, a URL ending in "?a=1" and the query "?b=2" give "?a=1&b=2"; plain joining
    // would leave a second "?" in the URL.
    if (url->find('?') != std::string::npos && m_urlAppendingString.find('?') != std::string::npos)
        return *url + stringByReplacingOccurrencesOfString(m_urlAppendingString, "?", "&");
    return *url + m_urlAppendingString;
}

std::string QVBaseRequest::md5HexDigest(const std::string& text)
{
    unsigned char digest[CC_MD5_DIGEST_LENGTH];
    CC_MD5(text.data(), static_cast<CC_LONG>(std::strlen(text.c_str())), digest);
    return Data(digest, sizeof digest).hexString(true);
}

std::string QVBaseRequest::udid()
{
    auto key = NSBundle::mainBundle()->bundleIdentifier().value_or("");
    // An identifier that is absent, empty or unreadable is replaced by a new one. The new one is
    // returned whether or not it could be saved.
    if (auto stored = getUUIDWithKey(key); stored && !stored->empty())
        return *stored;
    auto identifier = NSUUID().UUIDString();
    save(key, identifier);
    return identifier;
}

std::optional<std::string> QVBaseRequest::getUUIDWithKey(const std::string& key)
{
    auto query = keychainQuery(key);
    query[kSecReturnData] = true;
    query[kSecMatchLimit] = std::string(kSecMatchLimitOne);
    Data data;
    if (SecItemCopyMatching(query, &data) != errSecSuccess)
        return std::nullopt;
    // The value is kept archived as a JSON text; anything else is unreadable.
    auto archived = parseJSON(data.view());
    if (!archived || !archived->is_string())
        return std::nullopt;
    return archived->get<std::string>();
}

bool QVBaseRequest::save(const std::string& key, const std::string& value)
{
    // SecItemAdd refuses an item that already exists, so the old one has to go first.
    deleteKeyData(key);
    auto attributes = keychainQuery(key);
    // Stored as JSON text, quotes included, because getUUIDWithKey parses it back and accepts only
    // a JSON string.
    attributes[kSecValueData] = Data::dataWithString(toJSONString(Value(value)));
    return SecItemAdd(attributes) == errSecSuccess;
}

void QVBaseRequest::deleteKeyData(const std::string& key)
{
    // Having no item under the key is an ordinary case, as on a first save, so the result is not
    // looked at.
    SecItemDelete(keychainQuery(key));
}

std::string QVBaseRequest::appVersion()
{
    auto version = NSBundle::mainBundle()->objectForInfoDictionaryKey("CFBundleShortVersionString");
    // An entry that is missing or not a string gives "".
    return version.is_string() ? version.get<std::string>() : std::string();
}
