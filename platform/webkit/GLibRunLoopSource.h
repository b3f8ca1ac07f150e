#pragma once

#include "dispatch/RunLoop.h"

#include <glib.h>

#include <memory>
#include <vector>

// Pumps GLib's default main context from the main run loop (prepare, query, poll, check,
// dispatch), so that GTK and WebKit run on the main thread beside our own queues and timers,
// whichever clock those use.
class GLibRunLoopSource : public RunLoopSource {
public:
    GLibRunLoopSource();
    ~GLibRunLoopSource() override;

    // Initialises GTK once and adds the pump to the main run loop; false (with nothing
    // installed) when there is no display to open. Main thread only; later calls return the
    // first answer.
    static bool installOnMainRunLoop();

    void prepare(std::vector<pollfd>& fds, int& timeoutMs) override;
    void dispatch(std::span<pollfd> fds) override;

private:
    GMainContext* m_context;
    std::vector<GPollFD> m_glibFds;
    gint m_priority { 0 };
    gint m_count { 0 };
    bool m_prepared { false };
};
