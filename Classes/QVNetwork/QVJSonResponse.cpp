/*
 * Unpacks the reply envelope into status code, result, message and data, and announces an expired
 * token.
 */
#include "QVNetwork/QVJSonResponse.h"

#include "QVNetwork/QVReplyEnvelope.h"
#include "foundation/NSNotificationCenter.h"

void QVJSonResponse::parse()
{
    QVBaseResponse::parse();
    const Value& envelope = data();
    // Without JSON the failure result, "no message" and the empty data object stay as constructed.
    if (envelope.is_null() || envelope.is_discarded())
        return;
    QVReplyEnvelope reply(envelope);
    m_datadict = reply.data;
    setStatusCode(reply.code);
    setRet(reply.isSuccess() ? QVResponseRetSuccess : QVResponseRetFailure);
    setMsg(reply.msg);
    if (ret() == QVResponseRetFailure && reply.code == 401)
        NSNotificationCenter::defaultCenter().postNotificationName(kAppTokenInvalidNotification, this, Value(msg()));
}
