#include "QVNetwork/QVJSonResponse.h"

#include "foundation/NSNotificationCenter.h"

void QVJSonResponse::parse()
{
    QVBaseResponse::parse();
    const Value& envelope = data();
    if (envelope.is_null() || envelope.is_discarded())
        return;
    m_datadict = valueForKey(envelope, "data");
    auto code = static_cast<std::int32_t>(integerValue(valueForKey(envelope, "code")));
    setStatusCode(code);
    setRet(code == QVResponseRetSuccess ? QVResponseRetSuccess : QVResponseRetFailure);
    setMsg(stringForKey(envelope, "msg").value_or(""));
    if (ret() == QVResponseRetFailure && code == 401)
        NSNotificationCenter::defaultCenter().postNotificationName(kAppTokenInvalidNotification, this, Value(msg()));
}
