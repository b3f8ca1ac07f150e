#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

// Absolute time in nanoseconds on the main run loop's clock; 0 means now.
using dispatch_time_t = std::uint64_t;
inline constexpr dispatch_time_t DISPATCH_TIME_NOW = 0;
inline constexpr dispatch_time_t DISPATCH_TIME_FOREVER = ~0ull;
inline constexpr std::int64_t NSEC_PER_SEC = 1000000000ll;
inline constexpr std::int64_t NSEC_PER_MSEC = 1000000ll;
inline constexpr std::int64_t NSEC_PER_USEC = 1000ll;
inline constexpr std::int64_t USEC_PER_SEC = 1000000ll;

dispatch_time_t dispatch_time(dispatch_time_t base, std::int64_t deltaNanoseconds);
// Seconds from now until the given time on the run loop's clock (negative when past).
double dispatch_time_seconds_from_now(dispatch_time_t when);

// A queue of blocks: the main queue (drained by the main run loop), a serial queue with its
// own thread, or a concurrent queue over a shared pool of threads.
class DispatchQueue : public std::enable_shared_from_this<DispatchQueue> {
public:
    enum class Kind { Main, Serial, Concurrent };

    static std::shared_ptr<DispatchQueue> main();
    static std::shared_ptr<DispatchQueue> global();
    static std::shared_ptr<DispatchQueue> makeSerial(std::string label);
    static std::shared_ptr<DispatchQueue> makeConcurrent(std::string label);
    // The queue whose block is running on this thread (the main queue on the main thread).
    static DispatchQueue* current();

    ~DispatchQueue();

    const std::string& label() const { return m_label; }
    Kind kind() const { return m_kind; }
    bool isCurrent() const { return current() == this; }

    void async(std::function<void()> block);
    // Runs the block and returns when it has run. The caller's thread runs it, with this queue
    // as the current one, when called from this queue itself (where the platform would
    // deadlock), from the main thread onto the main queue, and onto a concurrent queue, whose
    // blocks need no thread of their own; otherwise the queue's own thread runs it while the
    // caller waits.
    void sync(const std::function<void()>& block);
    void after(double delaySeconds, std::function<void()> block);

    void setSpecific(const void* key, void* context);
    void* specific(const void* key) const;

    struct Worker;

private:
    DispatchQueue(Kind kind, std::string label);
    void runBlock(const std::function<void()>& block);

    Kind m_kind;
    std::string m_label;
    std::shared_ptr<Worker> m_worker;
    mutable std::mutex m_specificMutex;
    std::unordered_map<const void*, void*> m_specific;
};

using dispatch_queue_t = std::shared_ptr<DispatchQueue>;

enum class dispatch_queue_attr_t { Serial, Concurrent };
inline constexpr dispatch_queue_attr_t DISPATCH_QUEUE_SERIAL = dispatch_queue_attr_t::Serial;
inline constexpr dispatch_queue_attr_t DISPATCH_QUEUE_CONCURRENT = dispatch_queue_attr_t::Concurrent;
inline constexpr long DISPATCH_QUEUE_PRIORITY_DEFAULT = 0;

dispatch_queue_t dispatch_get_main_queue();
dispatch_queue_t dispatch_get_global_queue(long priority = DISPATCH_QUEUE_PRIORITY_DEFAULT, unsigned long flags = 0);
dispatch_queue_t dispatch_queue_create(const std::string& label, dispatch_queue_attr_t attr = DISPATCH_QUEUE_SERIAL);
void dispatch_async(const dispatch_queue_t& queue, std::function<void()> block);
void dispatch_sync(const dispatch_queue_t& queue, const std::function<void()>& block);
void dispatch_after(dispatch_time_t when, const dispatch_queue_t& queue, std::function<void()> block);
void dispatch_queue_set_specific(const dispatch_queue_t& queue, const void* key, void* context);
void* dispatch_queue_get_specific(const dispatch_queue_t& queue, const void* key);
// The value for key on the queue running the caller.
void* dispatch_get_specific(const void* key);
// Ends the process with a message naming the queue unless the caller runs on it (for the main
// queue: on the main thread). Checked in every build: a caller on the wrong thread would race
// on state the queue alone may touch, and a stop with a message beats corrupted data.
void dispatch_assert_queue(const dispatch_queue_t& queue);

using dispatch_once_t = std::once_flag;
inline void dispatch_once(dispatch_once_t& once, const std::function<void()>& block) { std::call_once(once, block); }
