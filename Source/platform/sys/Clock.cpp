#include "platform/sys/Clock.h"

#include <atomic>
#include <ctime>
#include <mutex>
#include <utility>

namespace platform::sys {

namespace {

// The end watch reads the clock from a thread of its own: a source is not
// replaced while it is being asked.
std::mutex g_SourceLock;
std::atomic<bool> g_SourceSet{false};
// The last value a source gave.
std::atomic<uint32_t> g_LastSourced{0};

TickSource& CurrentSource()
{
    static TickSource source;
    return source;
}

// Under g_SourceLock.
uint32_t AskSource()
{
    const TickSource& source = CurrentSource();
    const uint32_t now = source ? source() : MonotonicMilliseconds();
    g_LastSourced.store(now, std::memory_order_relaxed);
    return now;
}

} // namespace

uint32_t MonotonicMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Unsigned arithmetic: the count wraps like the 32-bit tick counters it replaces.
    const uint64_t ms = static_cast<uint64_t>(now.tv_sec) * 1000u +
                        static_cast<uint64_t>(now.tv_nsec) / 1000000u;
    return static_cast<uint32_t>(ms);
}

uint32_t Milliseconds()
{
    if (!g_SourceSet.load(std::memory_order_acquire))
        return MonotonicMilliseconds();
    const std::lock_guard<std::mutex> lock(g_SourceLock);
    return AskSource();
}

uint32_t SignalSafeMilliseconds()
{
    if (!g_SourceSet.load(std::memory_order_acquire))
        return MonotonicMilliseconds();
    // The handler may have interrupted the very call that holds the lock.
    if (!g_SourceLock.try_lock())
        return g_LastSourced.load(std::memory_order_relaxed);
    const uint32_t now = AskSource();
    g_SourceLock.unlock();
    return now;
}

void SetTickSource(TickSource source)
{
    const std::lock_guard<std::mutex> lock(g_SourceLock);
    g_SourceSet.store(static_cast<bool>(source), std::memory_order_release);
    CurrentSource() = std::move(source);
}

} // namespace platform::sys
