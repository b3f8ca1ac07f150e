#pragma once

#include "maker-server/QueryItems.h"

#include <string>
#include <string_view>
#include <vector>

// Checks the signing parameters that the client appends to every JSON request:
// requestId, version=4.6, requestToken, rnd, ts and accessToken, in that order, at the end of
// the query, where requestToken is the upper-case MD5 of rnd + salt + ts.
class RequestSignature {
public:
    static constexpr std::string_view kSalt = "7d1ceQ93*5806kWm28b4e91470a6dH35ropa86419fTc3057_!";
    static constexpr std::string_view kVersion = "4.6";

    struct Result {
        bool valid { false };
        std::string error;
        std::string accessToken;
        // The parameters in front of the signing ones (a request's own fixed query).
        std::vector<QueryItems::Item> leading;
    };

    static Result check(const QueryItems& query);

    static std::string md5Upper(std::string_view text);
    static std::string requestToken(std::string_view rnd, std::string_view ts);
    // The tenant login's api_sign: the values sorted as UTF-16 text, joined, MD5 upper-case.
    static std::string tenantSign(std::vector<std::string> values);
};
