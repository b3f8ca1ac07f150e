#pragma once

#include "maker-server/FaultGate.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

// A misbehaviour the server puts on the requests of one name.
struct Fault {
    enum class Kind {
        Delay,         // answer normally after delaySeconds
        Drop,          // close the connection without an answer
        Http500,       // HTTP status 500 with a short text body
        Code,          // the envelope {"code": code, "msg": msg, "data": null}
        MalformedJson, // a body that is not JSON
        JsonArray,     // a JSON array in place of the envelope
        Reply,         // the given JSON value as the body
        EmptyObject,   // {} in place of the envelope: no code, no message, no data
        Unusable,      // the envelope {"code": 200, "msg": "success", "data": "unusable"}: success with nothing to use
        SlowBody,      // a JSON reply whose body never ends: one byte every intervalSeconds
        FastBody,      // a JSON reply whose body never ends, sent as fast as the client takes it
        HugeBody,      // a well-formed envelope of bodyBytes bytes, its length announced
        SlowHeaders,   // a status line, then a header line every intervalSeconds, never the end
        DropReused,    // close without an answer, only a request on a connection that served one before
        StalledHandshake, // new TLS connections stall in their handshake; the request never arrives
        CookieFlood,   // answer normally, with kFloodCookies Set-Cookie lines of new names
        TrailingReply, // answer normally, then after intervalSeconds a second answer nobody asked for
    };

    static constexpr int kFloodCookies = 1000;

    static constexpr double kDefaultInterval = 0.2;
    static constexpr std::size_t kDefaultBodyBytes = std::size_t { 50 } << 20;

    Kind kind { Kind::Delay };
    double delaySeconds { 0 }; // waited before any kind
    int code { 0 };
    std::string msg;
    nlohmann::json reply;
    int times { 0 }; // how many requests it hits; 0 until cleared
    double intervalSeconds { kDefaultInterval }; // between the pieces of a trickle
    std::size_t bodyBytes { kDefaultBodyBytes };
    // Holds each request until opened, after the delay and before the fault; in-process only,
    // so not part of the JSON form.
    std::shared_ptr<FaultGate> gate;
    // Opened once the answer nobody asked for is out; in-process only.
    std::shared_ptr<FaultGate> trailed;

    // The kind answering with the code and message, after the delay; the rest as default.
    static Fault of(Kind kind, int code = 0, std::string msg = {}, double delaySeconds = 0);
    // {"kind": "delay|drop|http500|code|malformed|array|reply|empty|unusable|slowbody|fastbody|
    // hugebody|slowheaders|dropreused|stalledhandshake|cookieflood|trailingreply", "seconds", "code", "msg", "reply",
    // "times", "interval", "bytes"}
    static std::optional<Fault> fromJson(const nlohmann::json& value, std::string& error);
    nlohmann::json toJson() const;
    static const char* kindName(Kind kind);
};
