/*
 * Builds a network error in one call: the five values are stored, then put into the description
 * that printError of the base class logs.
 */
#include "QVNetwork/BaseNetworkError.h"

#include "foundation/NSString+Format.h"

std::shared_ptr<BaseNetworkError> BaseNetworkError::errorWithHttpStatusCode(std::int32_t httpStatusCode, std::int32_t serverReturnValue,
    std::int32_t serverErrorCode, QVServerErrorType serverErrorType, std::string serverErrorMsg)
{
    auto error = std::make_shared<BaseNetworkError>();
    error->m_httpStatusCode = httpStatusCode;
    error->m_serverReturnValue = serverReturnValue;
    error->m_serverErrorCode = serverErrorCode;
    error->m_serverErrorType = serverErrorType;
    error->m_serverErrorMsg = std::move(serverErrorMsg);
    // The text is fixed here, so a later setServerErrorType does not change it. The message is
    // read from the member because the parameter has already been moved from.
    error->setErrDiscription(stringWithFormat("[Network Error] <HTTP Code> %li , <Server> retVal %li , errType %i, errCode %li, errMsg {%@}",
        static_cast<long>(httpStatusCode), static_cast<long>(serverReturnValue), static_cast<int>(serverErrorType),
        static_cast<long>(serverErrorCode), error->m_serverErrorMsg));
    return error;
}
