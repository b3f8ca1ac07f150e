/*
 * Builds errors in the library's own domain, storing the description in userInfo over one already
 * there.
 */
#include "SDWebImageError.h"

std::shared_ptr<NSError> SDWebImageErrorMake(long code, const std::string& description, Value userInfo)
{
    userInfo[NSLocalizedDescriptionKey] = description;
    return NSError::errorWithDomain(SDWebImageErrorDomain, code, std::move(userInfo));
}
