#pragma once

#include "graphics/GLibPtr.h"
#include "runtime/NSObject.h"
#include "webkit/WKUserScript.h"

#include <memory>
#include <vector>

typedef struct _WebKitUserContentManager WebKitUserContentManager;

// The user scripts of the web views made with it; a script added later runs from the next
// page load on.
class WKUserContentController : public NSObject {
public:
    static std::shared_ptr<WKUserContentController> make() { return std::make_shared<WKUserContentController>(); }
    WKUserContentController();

    const std::vector<std::shared_ptr<WKUserScript>>& userScripts() const { return m_userScripts; }
    void addUserScript(const std::shared_ptr<WKUserScript>& userScript);
    void removeAllUserScripts();

    WebKitUserContentManager* manager() const { return m_manager.get(); }

private:
    GObjectPtr<WebKitUserContentManager> m_manager;
    std::vector<std::shared_ptr<WKUserScript>> m_userScripts;
};
