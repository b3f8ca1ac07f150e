#pragma once

#include <glib-object.h>

#include <memory>

// Owning pointers for GLib's objects and memory: each releases with the matching call when it
// goes.
struct GObjectRelease {
    void operator()(gpointer object) const { g_object_unref(object); }
};
template<typename T>
using GObjectPtr = std::unique_ptr<T, GObjectRelease>;

struct GMemoryRelease {
    void operator()(gpointer memory) const { g_free(memory); }
};
template<typename T>
using GMemoryPtr = std::unique_ptr<T, GMemoryRelease>;

struct GErrorRelease {
    void operator()(GError* error) const { g_error_free(error); }
};
using GErrorPtr = std::unique_ptr<GError, GErrorRelease>;

// GLib's values that are not objects, each with its own release call.
struct GLibRelease {
    void operator()(GBytes* bytes) const { g_bytes_unref(bytes); }
    void operator()(GDateTime* time) const { g_date_time_unref(time); }
    // The list's cells only; whoever owns its items holds them apart.
    void operator()(GList* list) const { g_list_free(list); }
};
template<typename T>
using GLibPtr = std::unique_ptr<T, GLibRelease>;
