/*
 * Keeps a tree of route patterns, one node per path component, and runs the handlers stored at its
 * nodes. Registering and looking up split their texts with the same function, so a URL is fitted
 * to a pattern component by component, scheme first. A lookup walks down from the root, gathers
 * placeholder and query values, and returns the node it reached together with them. The tree has
 * no lock and is reached through the accessor that asserts the main thread.
 */
#include "Router/QVWRouter.h"

#include "dispatch/MainThread.h"
#include "foundation/NSString.h"
#include "foundation/NSURL.h"

namespace {

constexpr std::string_view kSpecialCharacters = "/?&.";
constexpr const char* kWildcard = "~";

bool isSpecial(char c)
{
    return kSpecialCharacters.find(c) != std::string_view::npos;
}

bool containsSpecial(std::string_view text)
{
    return text.find_first_of(kSpecialCharacters) != std::string_view::npos;
}

} // namespace

QVWRouter& QVWRouter::sharedInstance()
{
    // Every use of the route table comes through here.
    assertMainThread();
    static auto* s_router = new QVWRouter();
    return *s_router;
}

std::vector<std::string> QVWRouter::pathComponentsFromURL(const std::string& URL)
{
    std::vector<std::string> components;
    std::string remainder = URL;
    if (URL.find("://") != std::string::npos) {
        auto pieces = componentsSeparatedByString(URL, "://");
        components.push_back(pieces.front());
        remainder = pieces.back();
        if (remainder.empty())
            components.push_back(kWildcard);
    }
    auto url = NSURL::URLWithString(remainder);
    if (!url)
        return components;
    for (const auto& component : url->pathComponents()) {
        if (component == "/")
            continue;
        if (component.starts_with("?"))
            break;
        components.push_back(component);
    }
    return components;
}

void QVWRouter::registerURLPattern(const std::string& URLPattern, QVWRouterHandler handler)
{
    // hasHandler looks only at which alternative the variant holds, so an empty function must not
    // get in: it would count as a handler and throw when called.
    if (handler)
        sharedInstance().addURLPattern(URLPattern, decltype(Node::handler)(std::in_place_type<QVWRouterHandler>, std::move(handler)));
}

void QVWRouter::registerURLPatternToObjectHandler(const std::string& URLPattern, QVWRouterObjectHandler handler)
{
    if (handler)
        sharedInstance().addURLPattern(URLPattern, decltype(Node::handler)(std::in_place_type<QVWRouterObjectHandler>, std::move(handler)));
}

void QVWRouter::addURLPattern(const std::string& URLPattern, decltype(Node::handler) handler)
{
    // Steps that do not exist yet are created without a handler. A pattern with no components puts
    // its handler on the root.
    Node* node = &m_routes;
    for (const auto& component : pathComponentsFromURL(URLPattern)) {
        auto& child = node->children[component];
        if (!child)
            child = std::make_unique<Node>();
        node = child.get();
    }
    node->handler = std::move(handler);
}

void QVWRouter::deregisterURLPattern(const std::string& URLPattern)
{
    auto components = pathComponentsFromURL(URLPattern);
    // With at least one component the loop below sets parent before the erase uses it.
    if (components.empty())
        return;
    Node* parent = nullptr;
    Node* node = &sharedInstance().m_routes;
    for (const auto& component : components) {
        auto found = node->children.find(component);
        if (found == node->children.end())
            return;
        parent = node;
        node = found->second.get();
    }
    if (node->children.empty() && !node->hasHandler())
        return;
    // Erasing the entry frees the node and its whole subtree; the nodes above stay, even when this
    // was their last child.
    parent->children.erase(components.back());
}

std::optional<QVWRouter::Match> QVWRouter::extractParametersFromURL(const std::string& URL, bool matchExactly) const
{
    Match match { {}, &m_routes };
    match.parameters.texts[QVWRouterParameterURL] = URL;
    bool found = false;
    for (const auto& component : pathComponentsFromURL(URL)) {
        // Keys in ordinal order: digits, then placeholders, capitals, lower case, the wildcard.
        for (const auto& [key, child] : match.node->children) {
            // The first key that fits wins. With ":id" and "list" side by side, "list" goes to
            // ":id", because ':' sorts before letters, while a literal "42" would come before the
            // placeholder.
            if (key == component || key == kWildcard) {
                found = true;
                match.node = child.get();
                break;
            }
            if (key.starts_with(":")) {
                found = true;
                match.node = child.get();
                std::string name = key.substr(1);
                std::string value = component;
                // For the key ":id.html" the name becomes "id" and the suffix ".html", so the
                // component "42.html" is stored as "42".
                if (auto special = name.find_first_of(kSpecialCharacters); special != std::string::npos) {
                    std::string suffix = name.substr(special);
                    name.resize(special);
                    value = stringByReplacingOccurrencesOfString(value, suffix, "");
                }
                match.parameters.texts[name] = value;
                break;
            }
            if (matchExactly)
                found = false;
        }
        if (!found && !match.node->hasHandler())
            return std::nullopt;
    }
    // Query items are applied last, so they override placeholders: "?id=7" replaces the value of
    // ":id", and a bare "?id" removes it.
    if (auto url = NSURL::URLWithString(URL)) {
        for (const auto& item : url->queryItems()) {
            if (item.value)
                match.parameters.texts[item.name] = *item.value;
            else
                match.parameters.texts.erase(item.name);
        }
    }
    return match;
}

void QVWRouter::openURL(const std::string& URL, std::function<void(const Value&)> completion)
{
    openURL(URL, std::nullopt, std::move(completion));
}

void QVWRouter::openURL(const std::string& URL, std::optional<Value> userInfo, std::function<void(const Value&)> completion)
{
    // Decoding comes before matching, so literals are compared with decoded text. A malformed
    // escape ends the call and no handler runs.
    auto decoded = stringByRemovingPercentEncoding(URL);
    if (!decoded)
        return;
    auto match = sharedInstance().extractParametersFromURL(*decoded, false);
    if (!match)
        return;
    match->parameters.completion = std::move(completion);
    match->parameters.userInfo = std::move(userInfo);
    // A copy: the handler may change the routes.
    auto handler = match->node->handler;
    // A node that is only a step towards longer patterns holds neither kind, so nothing runs. An
    // object handler's result is dropped here.
    if (auto* plain = std::get_if<QVWRouterHandler>(&handler))
        (*plain)(match->parameters);
    else if (auto* object = std::get_if<QVWRouterObjectHandler>(&handler))
        (*object)(match->parameters);
}

bool QVWRouter::canOpenURL(const std::string& URL)
{
    return sharedInstance().extractParametersFromURL(URL, false).has_value();
}

bool QVWRouter::canOpenURL(const std::string& URL, bool)
{
    return sharedInstance().extractParametersFromURL(URL, true).has_value();
}

std::any QVWRouter::objectForURL(const std::string& URL, std::optional<Value> userInfo)
{
    auto encoded = stringByAddingPercentEncodingWithAllowedCharacters(URL, NSCharacterSet::URLQueryAllowedCharacterSet());
    if (!encoded)
        return {};
    auto match = sharedInstance().extractParametersFromURL(*encoded, false);
    if (!match)
        return {};
    // A plain handler has no value to give; it is not run for a look-up.
    auto handler = match->node->handler;
    auto* object = std::get_if<QVWRouterObjectHandler>(&handler);
    if (!object)
        return {};
    match->parameters.userInfo = std::move(userInfo);
    return (*object)(match->parameters);
}

std::string QVWRouter::generateURLWithPattern(const std::string& pattern, const std::vector<std::string>& parameters)
{
    std::vector<std::string> placeholders;
    // Index of the ':' of the placeholder being read; zero means that none is open.
    std::size_t start = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        if (c == ':')
            start = i;
        if (isSpecial(c) && start != 0 && i > start + 1) {
            std::string candidate = pattern.substr(start, i - start);
            if (!containsSpecial(candidate)) {
                placeholders.push_back(candidate);
                start = 0;
            }
        }
        if (i == pattern.size() - 1 && start != 0) {
            std::string candidate = pattern.substr(start);
            if (!containsSpecial(candidate))
                placeholders.push_back(candidate);
        }
    }
    if (parameters.empty())
        return pattern;
    // Only the pattern's own text is searched: a value is never searched again, so text in it
    // that looks like a later placeholder stays as it is and cannot multiply the result.
    struct Piece {
        std::string text;
        bool filled;
    };
    std::vector<Piece> pieces { { pattern, false } };
    for (std::size_t k = 0; k < placeholders.size(); ++k) {
        const std::string& placeholder = placeholders[k];
        const std::string& value = parameters[std::min(k, parameters.size() - 1)];
        std::vector<Piece> next;
        for (auto& piece : pieces) {
            if (piece.filled) {
                next.push_back(std::move(piece));
                continue;
            }
            std::size_t from = 0;
            // Each hit splits the piece into the text before it and the value; the text after the
            // last hit follows the loop, still open to later placeholders.
            for (auto at = piece.text.find(placeholder); at != std::string::npos; at = piece.text.find(placeholder, from)) {
                next.push_back({ piece.text.substr(from, at - from), false });
                next.push_back({ value, true });
                from = at + placeholder.size();
            }
            next.push_back({ piece.text.substr(from), false });
        }
        pieces = std::move(next);
    }
    std::string result;
    for (const auto& piece : pieces)
        result += piece.text;
    return result;
}

bool QVWRouter::checkIfContainsSpecialCharacter(const std::optional<std::string>& checkedString)
{
    return !checkedString || containsSpecial(*checkedString);
}
