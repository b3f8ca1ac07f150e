#pragma once

#include <string>

// The page program: defines window.QVJavascriptBridge in the page, through which page code
// registers its handlers and calls native ones. Its synchronous calls go to the given scheme
// (the engine's own). Evaluating it twice in one document changes nothing.
std::string QVJavascriptBridgeInjection_js(const std::string& syncMessageScheme);

// Calls the page's window.QVJavascriptBridgeDidSetUp(bridge) when it has one, then init(),
// which releases the native messages held until then.
std::string QVNativeDidSetUpJS();
