#pragma once

#include "foundation/NSURL.h"
#include "foundation/Value.h"
#include "network/NSHTTPCookie.h"
#include "network/NSHTTPURLResponse.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The account cookies userId and accessToken of the data pages, in the process's cookie
// storage. They belong to the maker's web domain (the hosts of the configured web host and of
// its test variant, with their subdomains) and are never given to pages of other origins.
// Main thread.
class QVWCookieManager {
public:
    static void setBaseCookieWithURL(const NSURL& url) { setCookieWithURL(url); }
    // Stores the logged-in account's cookies for a URL of the maker's web domain (replacing
    // earlier ones); nothing for other URLs or values the account lacks.
    static void setCookieWithURL(const NSURL& url);
    // An account cookie of a day, for the maker's domain and every host under it; nullptr for
    // a URL outside that domain.
    static std::shared_ptr<NSHTTPCookie> cookieuserWithValue(const std::string& value, const std::string& key, const std::string& url);
    // The "Cookie" header value for a request to the URL: "name=value;name=value" of the
    // stored cookies the URL gets, the first of each name only; "" for none.
    static std::string readCurrentCookie(const NSURL& url);
    // Deletes the stored cookies the URL gets, with the web views' copies of them: nothing of
    // them reaches a later request or document of any web view (logging out ends an account so).
    static void deleteCookieWithURL(const NSURL& url);
    // Stores the cookies of the response's Set-Cookie fields, removals included, but those of
    // the account's names on the maker's domain: the stored ones come from the account alone,
    // and the web views hold only copies of them.
    static void storeCookiesOfResponse(const NSHTTPURLResponse& response);
    // Stores a cookie of the properties for the URL; on the maker's domain it is made that
    // domain's.
    static void setCookie(Value properties, const NSURL& url);

    // The hosts the account cookies belong to.
    static std::vector<std::string> makerWebDomains();
    static bool isMakerWebURL(const NSURL& url);
    // A script for the start of each document: on the maker's domain only, it copies the
    // stored cookies of that domain into document.cookie, each where the document has none of
    // its name yet.
    static std::string documentStartCookieScript();

private:
    static std::optional<std::string> makerWebDomainOfURL(const NSURL& url);
};
