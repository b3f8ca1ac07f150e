/*
 * Picks one of three messages by the error's code alone; a null error counts as code 0.
 */
#include "QVNetwork/RequestErrorStringUtility.h"

std::string RequestErrorStringUtility::errorStringWithError(const std::shared_ptr<NSError>& error)
{
    long code = error ? error->code() : 0;
    if (code == 408 || code == 504 || code == -1001)
        return "网络链接超时";
    if (code == 403 || code == 404 || code == 502)
        return "网络连接失败";
    return "网络错误，请重试";
}
