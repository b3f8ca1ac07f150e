#pragma once

#include <functional>
#include <mutex>
#include <string>

// Where the framework's log lines go. Without a handler they are dropped.
class JXLogger {
public:
    using Handler = std::function<void(const std::string& line)>;

    static JXLogger& shareInstance();

    void setLoggerHandler(Handler handler);
    // Thread-safe; the handler runs on the caller's thread, outside any lock of the logger.
    void log(const std::string& line) const;

private:
    JXLogger() = default;

    mutable std::mutex m_mutex;
    Handler m_handler;
};
