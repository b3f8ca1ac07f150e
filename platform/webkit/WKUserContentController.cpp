/*
 * Keeps the user scripts in two places that must change together: WebKit's manager, which runs
 * them, and m_userScripts, which userScripts() reports.
 */
#include "webkit/WKUserContentController.h"

#include "webkit/WebKitPtr.h"

#include <webkit2/webkit2.h>

WKUserContentController::WKUserContentController()
    : m_manager(webkit_user_content_manager_new())
{
}

void WKUserContentController::addUserScript(const std::shared_ptr<WKUserScript>& userScript)
{
    if (!userScript)
        return;
    // Two nulls at the end are the allow and block lists: the script runs on pages of any address.
    // An injection time other than AtDocumentStart counts as the document's end.
    WebKitPtr<WebKitUserScript> script(webkit_user_script_new(userScript->source().c_str(),
        userScript->isForMainFrameOnly() ? WEBKIT_USER_CONTENT_INJECT_TOP_FRAME : WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
        userScript->injectionTime() == WKUserScriptInjectionTime::AtDocumentStart ? WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START
                                                                                  : WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END,
        nullptr, nullptr));
    webkit_user_content_manager_add_script(m_manager.get(), script.get());
    m_userScripts.push_back(userScript);
}

void WKUserContentController::removeAllUserScripts()
{
    webkit_user_content_manager_remove_all_scripts(m_manager.get());
    m_userScripts.clear();
}
