#pragma once

#include "QVNetwork/QVBaseResponse.h"

// A reply in the envelope {"code", "msg", "data"}: code 200 is success. A reply that is not a
// JSON object has no code or message.
class QVJSonResponse : public QVBaseResponse {
public:
    static constexpr const char* kAppTokenInvalidNotification = "AppTokenInvalidKey";

    QVJSonResponse() { setMsg("no message"); }

    // The envelope's "data", whatever its type.
    const Value& datadict() const { return m_datadict; }

    // A code of 401 also posts "AppTokenInvalidKey" with the message as its user info.
    void parse() override;

private:
    Value m_datadict = Value::object();
};
