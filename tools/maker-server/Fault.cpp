/*
 * Turns faults into JSON and back, and checks what a caller sends before a fault is built from it.
 * One table pairs the kinds with their names and serves both directions, so a name written by
 * toJson is one that fromJson accepts. fromJson works through the keys in turn and stops at the
 * first wrong one, leaving its reason in the error argument and returning nothing, so a half-read
 * fault does not get out.
 */
#include "maker-server/Fault.h"

#include <array>
#include <utility>

namespace {

// A new kind needs its row here and the 17 raised to match; without a row it could not be named in
// JSON and would be reported as delay.
constexpr std::array<std::pair<Fault::Kind, const char*>, 17> kKindNames { {
    { Fault::Kind::Delay, "delay" },
    { Fault::Kind::Drop, "drop" },
    { Fault::Kind::Http500, "http500" },
    { Fault::Kind::Code, "code" },
    { Fault::Kind::MalformedJson, "malformed" },
    { Fault::Kind::JsonArray, "array" },
    { Fault::Kind::Reply, "reply" },
    { Fault::Kind::EmptyObject, "empty" },
    { Fault::Kind::Unusable, "unusable" },
    { Fault::Kind::SlowBody, "slowbody" },
    { Fault::Kind::FastBody, "fastbody" },
    { Fault::Kind::HugeBody, "hugebody" },
    { Fault::Kind::SlowHeaders, "slowheaders" },
    { Fault::Kind::DropReused, "dropreused" },
    { Fault::Kind::StalledHandshake, "stalledhandshake" },
    { Fault::Kind::CookieFlood, "cookieflood" },
    { Fault::Kind::TrailingReply, "trailingreply" },
} };

} // namespace

const char* Fault::kindName(Kind kind)
{
    for (auto& [value, name] : kKindNames) {
        if (value == kind)
            return name;
    }
    return "delay";
}

std::optional<Fault> Fault::fromJson(const nlohmann::json& value, std::string& error)
{
    // Looking up a missing key in a const object is not allowed by the JSON library, which is why
    // contains guards each key here and below.
    if (!value.is_object() || !value.contains("kind") || !value["kind"].is_string()) {
        error = "a fault needs a \"kind\"";
        return std::nullopt;
    }
    Fault fault;
    auto kind = value["kind"].get<std::string>();
    bool known = false;
    for (auto& [candidate, name] : kKindNames) {
        if (kind == name) {
            fault.kind = candidate;
            known = true;
        }
    }
    if (!known) {
        error = "unknown fault kind \"" + kind + "\"";
        return std::nullopt;
    }
    if (value.contains("seconds")) {
        if (!value["seconds"].is_number() || value["seconds"].get<double>() < 0) {
            error = "\"seconds\" must be a number of seconds";
            return std::nullopt;
        }
        fault.delaySeconds = value["seconds"].get<double>();
    }
    if (fault.kind == Kind::Code) {
        if (!value.contains("code") || !value["code"].is_number_integer()) {
            error = "a code fault needs an integer \"code\"";
            return std::nullopt;
        }
        fault.code = value["code"].get<int>();
    }
    // A msg of another type is passed over without an error; for a code fault applyFault then
    // makes a text from the code.
    if (value.contains("msg") && value["msg"].is_string())
        fault.msg = value["msg"].get<std::string>();
    if (fault.kind == Kind::Reply) {
        if (!value.contains("reply")) {
            error = "a reply fault needs a \"reply\"";
            return std::nullopt;
        }
        fault.reply = value["reply"];
    }
    // Zero is refused here, unlike for seconds: the trickling kinds wait this long between pieces
    // and would otherwise run without a pause.
    if (value.contains("interval")) {
        if (!value["interval"].is_number() || value["interval"].get<double>() <= 0) {
            error = "\"interval\" must be a positive number of seconds";
            return std::nullopt;
        }
        fault.intervalSeconds = value["interval"].get<double>();
    }
    if (value.contains("bytes")) {
        // The parser stores 4096 as unsigned, but -1 as signed and 4096.0 as a float, so both of
        // those are refused.
        if (!value["bytes"].is_number_unsigned()) {
            error = "\"bytes\" must be a count";
            return std::nullopt;
        }
        fault.bodyBytes = value["bytes"].get<std::size_t>();
    }
    if (value.contains("times")) {
        if (!value["times"].is_number_integer() || value["times"].get<int>() < 0) {
            error = "\"times\" must be a count";
            return std::nullopt;
        }
        fault.times = value["times"].get<int>();
    }
    return fault;
}

// Writes the extra keys just for the kinds that use them. For a fault held by FaultTable, times is
// the number of uses left, not the number first set.
nlohmann::json Fault::toJson() const
{
    nlohmann::json value { { "kind", kindName(kind) }, { "seconds", delaySeconds }, { "times", times } };
    if (kind == Kind::Code) {
        value["code"] = code;
        value["msg"] = msg;
    }
    if (kind == Kind::Reply)
        value["reply"] = reply;
    if (kind == Kind::SlowBody || kind == Kind::SlowHeaders || kind == Kind::TrailingReply)
        value["interval"] = intervalSeconds;
    if (kind == Kind::HugeBody)
        value["bytes"] = bodyBytes;
    return value;
}

// With times left at 0 the fault stays until cleared. A Reply fault made this way sends null
// unless the caller fills reply in.
Fault Fault::of(Kind kind, int code, std::string msg, double delaySeconds)
{
    Fault fault;
    fault.kind = kind;
    fault.code = code;
    fault.msg = std::move(msg);
    fault.delaySeconds = delaySeconds;
    return fault;
}
