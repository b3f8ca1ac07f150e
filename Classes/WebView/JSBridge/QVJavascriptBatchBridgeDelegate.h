#pragma once

#include <optional>
#include <string>

// Runs the engine's scripts in its page.
class QVJavascriptBatchBridgeDelegate {
public:
    virtual ~QVJavascriptBatchBridgeDelegate() = default;

    // The script's result when the delegate runs it at once; nullopt when it runs later.
    virtual std::optional<std::string> _evaluateJavascript(const std::string& javascriptCommand) = 0;
};
