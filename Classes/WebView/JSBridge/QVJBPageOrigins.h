#pragma once

#include "foundation/NSURL.h"

#include <optional>
#include <string>
#include <vector>

// The origins whose pages get the bridge: those of the maker's web and content hosts, release
// and test. A page of any other origin loads as a plain page, and its calls are refused.
// Hosts are asked anew each time, so that a host set at run time counts at once.
class QVJBPageOrigins {
public:
    // "scheme://host[:port]" as a page's location.origin reads: lower-cased, without the
    // scheme's default port. nullopt for a URL that is not http or https or has no host.
    static std::optional<std::string> originOfURL(const NSURL& url);
    static std::optional<std::string> originOfText(const std::string& text);

    static std::vector<std::string> makerOrigins();
    static bool isMakerOrigin(const std::string& origin);
    static bool isMakerPageURL(const std::optional<NSURL>& url);

    // The script run only in a document of a maker origin, which the page cannot pretend to
    // be: location.origin cannot be replaced. Elsewhere it warns on the page's console.
    static std::string scriptForMakerPagesOnly(const std::string& script);
    // The same for an expression: its value on a maker page, null elsewhere.
    static std::string expressionForMakerPagesOnly(const std::string& expression);

private:
    static std::string guardedFunctionBody(const std::string& refusal, const std::string& body);
};
