#include "platform/sys/EndWatch.h"

#include "platform/sys/Clock.h"

#include <atomic>
#include <cerrno>
#include <csignal>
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
    // A signal came that the main loop has not taken, at this time.
    bool signalUntaken = false;
    uint32_t signalCame = 0;
    // The run of scripts going on, and when the watch first saw it.
    unsigned run = 0;
    uint32_t runSeen = 0;
    // The run going on when a further signal came before the main loop took
    // the first: it stops at once.
    unsigned hurriedRun = 0;
    bool endForced = false;
    uint32_t endDeadline = 0;
    // A further signal came while the end was forced.
    bool endHurried = false;
    // A stop was sent at this time, and what it stops is still to stop.
    bool stopping = false;
    uint32_t stopped = 0;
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

// Under g_Lock: the signals and the run as they are now.
void LookLocked(uint32_t now)
{
    const unsigned run = CurrentRun();
    if (run != g_Watched.run) {
        g_Watched.run = run;
        g_Watched.runSeen = now;
    }
    const unsigned came = g_SignalsCame.load();
    if (came == g_Watched.signalsSeen)
        return;
    if (g_Watched.endForced)
        g_Watched.endHurried = true;
    else if (g_Watched.signalUntaken || came - g_Watched.signalsSeen > 1)
        g_Watched.hurriedRun = run;
    if (!g_Watched.signalUntaken) {
        g_Watched.signalUntaken = true;
        g_Watched.signalCame = now;
    }
    g_Watched.signalsSeen = came;
}

// Under g_Lock: what is to stop now. True when scripts run that are to.
bool UpdateLocked(uint32_t now)
{
    LookLocked(now);
    const bool all = g_Watched.endForced && (g_Watched.endHurried || Reached(now, g_Watched.endDeadline));
    unsigned run = 0;
    if (g_Watched.signalUntaken && g_Watched.run != 0) {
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

bool WatchingLocked()
{
    return g_Watched.signalUntaken || g_Watched.endForced || g_SignalsCame.load() != g_Watched.signalsSeen;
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
        {
            const CLock lock;
            if (UpdateLocked(now) && (!g_Watched.stopping || Reached(now, g_Watched.stopped + kRestopMilliseconds))) {
                g_Watched.stopping = true;
                g_Watched.stopped = now;
                stop = g_Stop.load() != nullptr;
            }
            watching = WatchingLocked();
        }
        if (stop)
            pthread_kill(g_ScriptThread, InterruptSignal());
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

void ForceEndBy(uint32_t deadline)
{
    StartEndWatch();
    {
        const CLock lock;
        if (!g_Watched.endForced || Reached(g_Watched.endDeadline, deadline)) {
            g_Watched.endForced = true;
            g_Watched.endDeadline = deadline;
        }
        g_EndForced.store(true);
    }
    Wake();
}

void EndOver()
{
    {
        const CLock lock;
        g_Watched.endForced = false;
        g_Watched.endHurried = false;
        g_EndForced.store(false);
        UpdateLocked(Milliseconds());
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
