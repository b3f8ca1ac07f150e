#pragma once

#include "Router/QVWRouterParameters.h"

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

using QVWRouterHandler = std::function<void(const QVWRouterParameters& routerParameters)>;
using QVWRouterObjectHandler = std::function<std::any(const QVWRouterParameters& routerParameters)>;

// Sends application URLs ("ruzodorede://showUrlContent?url=...") to handlers registered in the
// process under route patterns. A pattern's path components are literals, placeholders
// (":id", which name a parameter; a suffix after one of "/?&." is stripped from the value) or
// the wildcard "~". Main thread only: a call from another thread ends the process.
class QVWRouter {
public:
    static QVWRouter& sharedInstance();

    // Replaces an earlier handler of the pattern and keeps the patterns below it. An empty
    // handler registers nothing.
    static void registerURLPattern(const std::string& URLPattern, QVWRouterHandler handler);
    static void registerURLPatternToObjectHandler(const std::string& URLPattern, QVWRouterObjectHandler handler);
    // Removes the pattern with every pattern below it.
    static void deregisterURLPattern(const std::string& URLPattern);

    // Percent-decodes the URL, matches it loosely and calls the handler of the match. The
    // router never calls the completion itself.
    static void openURL(const std::string& URL, std::function<void(const Value&)> completion = nullptr);
    static void openURL(const std::string& URL, std::optional<Value> userInfo, std::function<void(const Value&)> completion);
    // Also true for a match whose node has no handler.
    static bool canOpenURL(const std::string& URL);
    // Always an exact match, whatever the flag says.
    static bool canOpenURL(const std::string& URL, bool matchExactly);
    // What the object handler of the match returns; empty for no match or a plain handler.
    static std::any objectForURL(const std::string& URL, std::optional<Value> userInfo = std::nullopt);

    // The pattern with its placeholders filled in order; a placeholder past the end takes the
    // last parameter. With no parameters the pattern stays as it is.
    static std::string generateURLWithPattern(const std::string& pattern, const std::vector<std::string>& parameters);
    // True for a text with any of "/?&.", and for none.
    static bool checkIfContainsSpecialCharacter(const std::optional<std::string>& checkedString);

private:
    struct Node {
        std::map<std::string, std::unique_ptr<Node>> children;
        std::variant<std::monostate, QVWRouterHandler, QVWRouterObjectHandler> handler;

        bool hasHandler() const { return handler.index() != 0; }
    };
    struct Match {
        QVWRouterParameters parameters;
        const Node* node;
    };

    QVWRouter() = default;
    static std::vector<std::string> pathComponentsFromURL(const std::string& URL);
    void addURLPattern(const std::string& URLPattern, decltype(Node::handler) handler);
    std::optional<Match> extractParametersFromURL(const std::string& URL, bool matchExactly) const;

    Node m_routes;
};
