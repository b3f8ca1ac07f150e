#pragma once

#include "foundation/Data.h"
#include "foundation/Value.h"

#include <optional>
#include <string>

// The server's reply envelope, {"code": 200, "msg": "...", "data": ...}, read by one rule
// wherever a reply is read: "code" as the platform reads a number, so 200, 200.0 and "200" are
// all 200 (beyond the int range it saturates, 0 when absent); "msg" only when it is a text;
// "data" as it stands. A reply that is not an object carries none of them.
struct QVReplyEnvelope {
    static constexpr int kSuccessCode = 200;

    explicit QVReplyEnvelope(const Value& reply);

    bool hasCode { false };
    int code { 0 };
    std::string msg;
    Value data;

    bool isSuccess() const { return isSuccessCode(code); }
    // For a code passed on without its envelope.
    static bool isSuccessCode(int code) { return code == kSuccessCode; }

    // The code alone, by the same rule, for a reader that needs nothing else (no copy of data).
    static int codeOf(const Value& reply);

    // A reply body as JSON: null when there is none, it is not JSON, or it nests deeper than
    // kJSONMaximumNesting.
    static Value parse(const std::optional<Data>& body);
};
