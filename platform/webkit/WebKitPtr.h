#pragma once

#include <memory>

typedef struct _GtkWidget GtkWidget;
typedef struct _SoupCookie SoupCookie;
typedef struct _WebKitScriptDialog WebKitScriptDialog;
typedef struct _WebKitUserScript WebKitUserScript;

// Owning pointers for WebKit's and libsoup's values that are not GObjects (those go in
// GObjectPtr), released out of line so that the headers holding them need neither library.
struct WebKitRelease {
    void operator()(SoupCookie* cookie) const;
    void operator()(WebKitScriptDialog* dialog) const;
    void operator()(WebKitUserScript* script) const;
};
template<typename T>
using WebKitPtr = std::unique_ptr<T, WebKitRelease>;

// A top-level GTK window: GTK holds top-levels until they are destroyed, so dropping a
// reference would not end one.
struct GtkWindowDestroy {
    void operator()(GtkWidget* window) const;
};
using GtkWindowPtr = std::unique_ptr<GtkWidget, GtkWindowDestroy>;
