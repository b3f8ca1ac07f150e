/*
 * Holds a script's source with its injection time and frame choice, fixed at construction, for
 * WKUserContentController to turn into a WebKit script.
 */
#include "webkit/WKUserScript.h"

std::shared_ptr<WKUserScript> WKUserScript::make(std::string source, WKUserScriptInjectionTime injectionTime, bool forMainFrameOnly)
{
    return std::make_shared<WKUserScript>(std::move(source), injectionTime, forMainFrameOnly);
}

WKUserScript::WKUserScript(std::string source, WKUserScriptInjectionTime injectionTime, bool forMainFrameOnly)
    : m_source(std::move(source))
    , m_injectionTime(injectionTime)
    , m_forMainFrameOnly(forMainFrameOnly)
{
}
