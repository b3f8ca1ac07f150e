/*
 * Builds error objects and renders them either as a sentence for people or as a line with domain,
 * code and userInfo for logs.
 */
#include "foundation/NSError.h"

#include "foundation/NSString+Format.h"

std::shared_ptr<NSError> NSError::errorWithDomain(std::string domain, long code, Value userInfo)
{
    return std::make_shared<NSError>(std::move(domain), code, std::move(userInfo));
}

// A userInfo that is not an object, such as null or an array, is replaced by an empty one, so
// later lookups work on an object.
NSError::NSError(std::string domain, long code, Value userInfo)
    : m_domain(std::move(domain))
    , m_code(code)
    , m_userInfo(userInfo.is_object() ? std::move(userInfo) : Value::object())
{
}

std::string NSError::localizedDescription() const
{
    if (auto text = stringForKey(m_userInfo, NSLocalizedDescriptionKey))
        return *text;
    return stringWithFormat("The operation couldn’t be completed. (%@ error %ld.)", m_domain, m_code);
}

std::string NSError::description() const
{
    return stringWithFormat("Error Domain=%@ Code=%ld \"%@\" UserInfo=%@", m_domain, m_code, localizedDescription(), toJSONString(m_userInfo));
}
