#include "platform/sys/EndWatch.h"

#include "platform/sys/Clock.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <pthread.h>
#include <semaphore.h>

namespace platform::sys {

namespace end_watch {
// Every script is to stop, also as it begins.
std::atomic<bool> g_MustStop{false};
// Set with g_MustStop, and by a stop.
std::atomic<bool> g_StopsAbout{false};
} // namespace end_watch

namespace {

using end_watch::g_MustStop;

// How often the watch looks at the clock while something is to be watched.
constexpr long kPollNanoseconds = 20L * 1000 * 1000;
// A stop the scripts did not feel (one entered just as the stop came) is
// made again this often while the scripts must stop.
constexpr uint32_t kRestopMilliseconds = 250;

static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<unsigned>::is_always_lock_free,
              "signal handlers need lock-free atomics");

// Everything here is trivially destructible: the watch's thread runs on
// while the program's statics are destroyed.
pthread_mutex_t g_Lock = PTHREAD_MUTEX_INITIALIZER;
sem_t g_Wake;
std::atomic<bool> g_Started{false};

std::atomic<void (*)()> g_Stop{nullptr};
std::atomic<unsigned (*)()> g_Running{nullptr};
std::atomic<void (*)(const char*)> g_LastResort{nullptr};
pthread_t g_ScriptThread;

// Counted by the signals' handler.
std::atomic<unsigned> g_SignalsCame{0};
// The run of scripts that is to stop (0: none).
std::atomic<unsigned> g_StopRun{0};
std::atomic<bool> g_EndForced{false};
std::atomic<unsigned> g_Passes{0};

// What the watch knows; under g_Lock.
struct Watched
{
    unsigned signalsSeen = 0;
    // A burst of signals came, the first of it at this time.
    bool burst = false;
    uint32_t burstStart = 0;
    // A signal came that the main loop has not taken, at this time.
    bool signalUntaken = false;
    uint32_t signalCame = 0;
    // The run of scripts going on, and when the watch first saw it.
    unsigned run = 0;
    uint32_t runSeen = 0;
    // The run going on when a further burst came before the main loop took
    // the one before: it stops at once.
    unsigned hurriedRun = 0;
    // The game's close runs, and the bound a signal forces its end with.
    bool closeRunning = false;
    uint32_t closeBound = 0;
    bool endForced = false;
    uint32_t endBound = 0;
    uint32_t endDeadline = 0;
    // A further burst came while the end was forced.
    bool endHurried = false;
    // A stop was sent at this time, and what it stops is still to stop.
    bool stopping = false;
    uint32_t stopped = 0;
    // The run a stop was sent for, while it goes on, and when the first
    // stop for it was sent; a further burst came while it went on.
    unsigned stoppedRun = 0;
    uint32_t stoppedRunSince = 0;
    bool hurriedPastStop = false;
};
Watched g_Watched;

class CLock
{
public:
    CLock() { pthread_mutex_lock(&g_Lock); }
    ~CLock() { pthread_mutex_unlock(&g_Lock); }
    CLock(const CLock&) = delete;
    CLock& operator=(const CLock&) = delete;
};

bool Reached(uint32_t now, uint32_t time)
{
    return int32_t(now - time) >= 0;
}

unsigned CurrentRun()
{
    unsigned (*const running)() = g_Running.load();
    return running != nullptr ? running() : 0;
}

// Under g_Lock.
void ForceLocked(uint32_t now, uint32_t bound)
{
    if (g_Watched.endForced)
        return;
    g_Watched.endForced = true;
    g_Watched.endBound = bound;
    g_Watched.endDeadline = now + bound;
    g_EndForced.store(true);
}

// Under g_Lock: a signal that begins a burst.
void BurstLocked(uint32_t now)
{
    const bool further = g_Watched.burst;
    g_Watched.burst = true;
    g_Watched.burstStart = now;
    if (further) {
        if (g_Watched.stoppedRun != 0)
            g_Watched.hurriedPastStop = true;
        if (g_Watched.endForced)
            g_Watched.endHurried = true;
        else if (g_Watched.signalUntaken)
            g_Watched.hurriedRun = g_Watched.run;
    }
    if (!g_Watched.signalUntaken) {
        g_Watched.signalUntaken = true;
        g_Watched.signalCame = now;
    }
}

// Under g_Lock: the signals and the run as they are now.
void LookLocked(uint32_t now)
{
    const unsigned run = CurrentRun();
    if (run != g_Watched.run) {
        g_Watched.run = run;
        g_Watched.runSeen = now;
    }
    if (g_Watched.stoppedRun != run) {
        // The stop has ended its run.
        g_Watched.stoppedRun = 0;
        g_Watched.hurriedPastStop = false;
    }
    const unsigned came = g_SignalsCame.load();
    if (came != g_Watched.signalsSeen) {
        g_Watched.signalsSeen = came;
        // Signals seen at one look came at once.
        if (!g_Watched.burst || Reached(now, g_Watched.burstStart + kSignalBurstMilliseconds))
            BurstLocked(now);
    }
    // The close is what saves: a signal forces the end rather than stop it.
    if (g_Watched.closeRunning && g_Watched.signalUntaken)
        ForceLocked(now, g_Watched.closeBound);
}

// Under g_Lock: what is to stop now. True when scripts run that are to.
bool UpdateLocked(uint32_t now)
{
    LookLocked(now);
    const bool all = g_Watched.endForced && (g_Watched.endHurried || Reached(now, g_Watched.endDeadline));
    unsigned run = 0;
    if (g_Watched.signalUntaken && g_Watched.run != 0 && !g_Watched.closeRunning) {
        // A run that began after the signal has its own time.
        const uint32_t since = Reached(g_Watched.runSeen, g_Watched.signalCame) ? g_Watched.runSeen
                                                                                : g_Watched.signalCame;
        if (g_Watched.hurriedRun == g_Watched.run || Reached(now, since + kUntakenSignalMilliseconds))
            run = g_Watched.run;
    }
    if (all)
        end_watch::g_StopsAbout.store(true);
    g_MustStop.store(all);
    g_StopRun.store(run);
    const bool due = g_Watched.run != 0 && (all || run != 0);
    if (!due)
        g_Watched.stopping = false;
    return due;
}

// Under g_Lock: whether the last resort is due now, and why, into `what`.
bool LastResortDueLocked(uint32_t now, char* what, size_t size)
{
    if (g_Watched.stoppedRun == 0)
        return false;
    const uint32_t since = now - g_Watched.stoppedRunSince;
    const char* const reach = "out of the stop's reach (one long call of a C function, or an error's message "
                              "handler, a finaliser or a hook, where Lua runs no hooks)";
    if (g_Watched.hurriedPastStop)
        std::snprintf(what, size, "a further termination signal came while scripts stopped %u ms ago still run, %s: "
                      "the game ends at once", unsigned(since), reach);
    else if (Reached(now, g_Watched.stoppedRunSince + kLastResortMilliseconds))
        std::snprintf(what, size, "scripts stopped %u ms ago still run, %s: the game ends at once", unsigned(since),
                      reach);
    else
        return false;
    g_Watched.stoppedRun = 0;
    g_Watched.hurriedPastStop = false;
    return true;
}

bool WatchingLocked()
{
    return g_Watched.signalUntaken || g_Watched.endForced || g_Watched.stoppedRun != 0 ||
           g_SignalsCame.load() != g_Watched.signalsSeen;
}

int InterruptSignal()
{
    return SIGRTMIN + 3;
}

extern "C" void StopScriptsHere(int)
{
    // The code the signal interrupted may be about to read errno.
    const int error = errno;
    // A stop meant for a run that has returned since is stale.
    const unsigned run = g_StopRun.load();
    if (g_MustStop.load() || (run != 0 && run == CurrentRun()))
        if (void (*const stop)() = g_Stop.load())
            stop();
    errno = error;
}

void WaitForWork(bool watching)
{
    if (!watching) {
        while (sem_wait(&g_Wake) != 0 && errno == EINTR) {
        }
        return;
    }
    timespec until{};
    clock_gettime(CLOCK_MONOTONIC, &until);
    until.tv_nsec += kPollNanoseconds;
    if (until.tv_nsec >= 1000000000L) {
        until.tv_nsec -= 1000000000L;
        ++until.tv_sec;
    }
    while (sem_clockwait(&g_Wake, CLOCK_MONOTONIC, &until) != 0 && errno == EINTR) {
    }
}

void* Watch(void*)
{
    bool watching = false;
    for (;;) {
        WaitForWork(watching);
        const uint32_t now = Milliseconds();
        bool stop = false;
        char lastWords[512];
        bool resort = false;
        {
            const CLock lock;
            if (UpdateLocked(now) && (!g_Watched.stopping || Reached(now, g_Watched.stopped + kRestopMilliseconds))) {
                g_Watched.stopping = true;
                g_Watched.stopped = now;
                stop = g_Stop.load() != nullptr;
                if (stop && g_Watched.stoppedRun != g_Watched.run) {
                    g_Watched.stoppedRun = g_Watched.run;
                    g_Watched.stoppedRunSince = now;
                }
            }
            resort = LastResortDueLocked(now, lastWords, sizeof lastWords);
            watching = WatchingLocked();
        }
        if (stop)
            pthread_kill(g_ScriptThread, InterruptSignal());
        if (resort)
            if (void (*const lastResort)(const char*) = g_LastResort.load())
                lastResort(lastWords);
        g_Passes.fetch_add(1);
    }
    return nullptr;
}

void Wake()
{
    if (g_Started.load())
        sem_post(&g_Wake);
}

} // namespace

void SetScriptStopper(void (*stop)(), unsigned (*running)())
{
    if (g_Stop.load() != nullptr)
        return;
    g_ScriptThread = pthread_self();
    g_Running.store(running);
    g_Stop.store(stop);
}

void SetLastResort(void (*lastResort)(const char* what))
{
    g_LastResort.store(lastResort);
}

void StartEndWatch()
{
    if (g_Started.load())
        return;
    const CLock lock;
    if (g_Started.load())
        return;
    sem_init(&g_Wake, 0, 0);
    struct sigaction interrupt = {};
    interrupt.sa_handler = &StopScriptsHere;
    sigemptyset(&interrupt.sa_mask);
    interrupt.sa_flags = SA_RESTART;
    sigaction(InterruptSignal(), &interrupt, nullptr);
    // The watch takes no signal meant for the program: they go to its other threads.
    sigset_t all;
    sigset_t before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    pthread_t thread;
    if (pthread_create(&thread, nullptr, &Watch, nullptr) == 0) {
        pthread_detach(thread);
        g_Started.store(true);
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

void NoteTerminationSignal()
{
    g_SignalsCame.fetch_add(1);
    Wake();
}

void NoteTerminationSignalsTaken()
{
    const CLock lock;
    const uint32_t now = Milliseconds();
    LookLocked(now);
    g_Watched.signalUntaken = false;
    g_Watched.hurriedRun = 0;
    UpdateLocked(now);
}

void ForceEnd(uint32_t bound)
{
    StartEndWatch();
    {
        const CLock lock;
        ForceLocked(Milliseconds(), bound);
    }
    Wake();
}

void CloseBegins(uint32_t bound)
{
    StartEndWatch();
    {
        const CLock lock;
        const uint32_t now = Milliseconds();
        g_Watched.closeRunning = true;
        g_Watched.closeBound = bound;
        LookLocked(now);
        // Whatever was stopped before, the close is not.
        g_Watched.hurriedRun = 0;
        g_Watched.endHurried = false;
        g_Watched.stopping = false;
        g_Watched.stoppedRun = 0;
        g_Watched.hurriedPastStop = false;
        if (g_Watched.endForced)
            g_Watched.endDeadline = now + g_Watched.endBound;
        UpdateLocked(now);
    }
    Wake();
}

void CloseEnds()
{
    {
        const CLock lock;
        g_Watched.closeRunning = false;
        UpdateLocked(Milliseconds());
    }
    Wake();
}

void EndOver()
{
    {
        const CLock lock;
        const uint32_t now = Milliseconds();
        LookLocked(now);
        g_Watched.burst = false;
        g_Watched.signalUntaken = false;
        g_Watched.hurriedRun = 0;
        g_Watched.closeRunning = false;
        g_Watched.endForced = false;
        g_Watched.endHurried = false;
        g_Watched.stoppedRun = 0;
        g_Watched.hurriedPastStop = false;
        g_EndForced.store(false);
        UpdateLocked(now);
    }
    Wake();
}

void NoteScriptsStopped()
{
    end_watch::g_StopsAbout.store(true, std::memory_order_relaxed);
}

bool EndForced()
{
    return g_EndForced.load();
}

unsigned EndWatchPasses()
{
    return g_Passes.load();
}

} // namespace platform::sys
