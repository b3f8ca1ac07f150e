#pragma once

#include "runtime/NSObject.h"

#include <memory>
#include <string>

enum class WKUserScriptInjectionTime : long { AtDocumentStart = 0, AtDocumentEnd = 1 };

// A script the web view runs in each page it loads, before or after the page's own.
class WKUserScript : public NSObject {
public:
    // initWithSource:injectionTime:forMainFrameOnly:
    static std::shared_ptr<WKUserScript> make(std::string source, WKUserScriptInjectionTime injectionTime, bool forMainFrameOnly);
    WKUserScript(std::string source, WKUserScriptInjectionTime injectionTime, bool forMainFrameOnly);

    const std::string& source() const { return m_source; }
    WKUserScriptInjectionTime injectionTime() const { return m_injectionTime; }
    bool isForMainFrameOnly() const { return m_forMainFrameOnly; }

private:
    std::string m_source;
    WKUserScriptInjectionTime m_injectionTime;
    bool m_forMainFrameOnly;
};
