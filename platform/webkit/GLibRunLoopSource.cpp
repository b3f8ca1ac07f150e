#include "webkit/GLibRunLoopSource.h"

#include "dispatch/MainThread.h"

#include <gtk/gtk.h>


static_assert(sizeof(GPollFD) == sizeof(pollfd), "GPollFD and pollfd share a layout on this platform");

GLibRunLoopSource::GLibRunLoopSource()
    : m_context(g_main_context_default())
{
    // The main thread owns the default context for the life of the process.
    g_main_context_acquire(m_context);
}

GLibRunLoopSource::~GLibRunLoopSource()
{
    g_main_context_release(m_context);
}

bool GLibRunLoopSource::installOnMainRunLoop()
{
    assertMainThread();
    static const bool s_installed = [] {
        if (!gtk_init_check(nullptr, nullptr))
            return false;
        RunLoop::main().addSource(std::make_shared<GLibRunLoopSource>());
        return true;
    }();
    return s_installed;
}

void GLibRunLoopSource::prepare(std::vector<pollfd>& fds, int& timeoutMs)
{
    // A dispatch that pumps the run loop again (a nested wait) re-enters here; GLib allows
    // iterations inside dispatch as long as prepare and check pair up.
    g_main_context_prepare(m_context, &m_priority);
    gint glibTimeout = -1;
    if (m_glibFds.empty())
        m_glibFds.resize(8);
    while ((m_count = g_main_context_query(m_context, m_priority, &glibTimeout, m_glibFds.data(), static_cast<gint>(m_glibFds.size())))
        > static_cast<gint>(m_glibFds.size()))
        m_glibFds.resize(static_cast<std::size_t>(m_count));
    m_prepared = true;
    for (gint i = 0; i < m_count; ++i) {
        const GPollFD& fd = m_glibFds[static_cast<std::size_t>(i)];
        fds.push_back(pollfd { fd.fd, static_cast<short>(fd.events), 0 });
    }
    if (glibTimeout >= 0 && (timeoutMs < 0 || glibTimeout < timeoutMs))
        timeoutMs = glibTimeout;
}

void GLibRunLoopSource::dispatch(std::span<pollfd> fds)
{
    if (!m_prepared)
        return;
    m_prepared = false;
    // Copies of this source's state: a dispatched callback may pump the loop again.
    std::vector<GPollFD> polled(m_glibFds.begin(), m_glibFds.begin() + m_count);
    gint priority = m_priority;
    for (std::size_t i = 0; i < polled.size() && i < fds.size(); ++i)
        polled[i].revents = static_cast<gushort>(fds[i].revents);
    if (g_main_context_check(m_context, priority, polled.data(), static_cast<gint>(polled.size())))
        g_main_context_dispatch(m_context);
}
