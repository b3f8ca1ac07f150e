/*
 * Hands each pointer type to its library's own release call: cookies are freed, dialogs and
 * scripts lose one reference, windows are destroyed.
 */
#include "webkit/WebKitPtr.h"

#include <gtk/gtk.h>
#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

void WebKitRelease::operator()(SoupCookie* cookie) const { soup_cookie_free(cookie); }
void WebKitRelease::operator()(WebKitScriptDialog* dialog) const { webkit_script_dialog_unref(dialog); }
void WebKitRelease::operator()(WebKitUserScript* script) const { webkit_user_script_unref(script); }

void GtkWindowDestroy::operator()(GtkWidget* window) const { gtk_widget_destroy(window); }
