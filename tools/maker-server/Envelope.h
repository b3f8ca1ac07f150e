#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <utility>

// The reply of every JSON request: {"code": 200 or a failure code, "msg": text, "data": payload}.
struct Envelope {
    int code { 200 };
    std::string msg { "success" };
    nlohmann::json data;

    static Envelope ok(nlohmann::json data = nullptr, std::string msg = "success") { return { 200, std::move(msg), std::move(data) }; }
    static Envelope failure(int code, std::string msg) { return { code, std::move(msg), nullptr }; }

    nlohmann::json toJson() const { return { { "code", code }, { "msg", msg }, { "data", data } }; }
};

// Failure codes of the envelope besides HTTP-like ones.
namespace EnvelopeCode {
inline constexpr int BadRequest = 400;
inline constexpr int TokenInvalid = 401;
inline constexpr int Forbidden = 403;
inline constexpr int AccountNotFound = 404;
inline constexpr int DeviceNotFound = 1001;
inline constexpr int DeviceNotBound = 1002;
} // namespace EnvelopeCode
