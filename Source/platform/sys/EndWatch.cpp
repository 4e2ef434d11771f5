#include "platform/sys/EndWatch.h"

#include "platform/sys/Clock.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <pthread.h>
#include <semaphore.h>
#include <unistd.h>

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

static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<unsigned>::is_always_lock_free &&
                  std::atomic<uint64_t>::is_always_lock_free,
              "signal handlers need lock-free atomics");

// Everything here is trivially destructible: the watch's thread runs on
// while the program's statics are destroyed.
pthread_mutex_t g_Lock = PTHREAD_MUTEX_INITIALIZER;
sem_t g_Wake;
std::atomic<bool> g_Started{false};

std::atomic<void (*)()> g_Stop{nullptr};
std::atomic<unsigned (*)()> g_Running{nullptr};
std::atomic<void (*)(const char*)> g_LastResort{nullptr};
std::atomic<int> g_LastResortStatus{1};
std::atomic<void (*)(const char*)> g_Notice{nullptr};
pthread_t g_ScriptThread;

// The last resort and the notices run aside, on a thread of their own, so
// that a write of theirs that does not return (a disk that does not answer)
// never keeps the watch from ending the program. Only the watch hands them
// over: the call and its text, then g_AsideGo; g_AsideDone once it returns.
sem_t g_AsideGo;
sem_t g_AsideDone;
void (*g_AsideCall)(const char*) = nullptr;
char g_AsideText[sizeof(CEndState::Pass::why)] = {};
// A call handed over has not returned yet (the watch's own).
bool g_AsideBusy = false;

// The signals' times of arrival, taken by their handler: the watch may wake
// late on a busy machine, and a burst is timed from the signals themselves.
// Slot n % kSignalSlots holds signal n as (n + 1) << 32 | time, so the watch
// tells a slot not yet written, and one a later signal took, from its own.
constexpr unsigned kSignalSlots = 16;
std::atomic<unsigned> g_SignalsCame{0};
std::atomic<uint64_t> g_SignalTimes[kSignalSlots];
// The run of scripts that is to stop (0: none).
std::atomic<unsigned> g_StopRun{0};
std::atomic<bool> g_EndForced{false};
std::atomic<unsigned> g_Passes{0};

// What the watch knows, and the signals it has read; under g_Lock.
CEndState g_State;
unsigned g_SignalsSeen = 0;

// The save being made; under g_Lock. Saves nest (a save of several files
// writes each of them whole): the outermost names the save.
unsigned g_SaveDepth = 0;
unsigned g_SaveNumber = 0;
char g_SaveName[128] = {};

class CLock
{
public:
    CLock() { pthread_mutex_lock(&g_Lock); }
    ~CLock() { pthread_mutex_unlock(&g_Lock); }
    CLock(const CLock&) = delete;
    CLock& operator=(const CLock&) = delete;
};

unsigned CurrentRun()
{
    unsigned (*const running)() = g_Running.load();
    return running != nullptr ? running() : 0;
}

// Under g_Lock: the run and the signals as they are now.
void LookLocked(uint32_t now)
{
    const unsigned came = g_SignalsCame.load();
    uint32_t times[kSignalSlots];
    size_t count = 0;
    while (g_SignalsSeen != came && count < kSignalSlots) {
        const uint64_t slot = g_SignalTimes[g_SignalsSeen % kSignalSlots].load();
        const unsigned number = unsigned(slot >> 32);
        // Its handler has not written it yet: the next look reads it.
        if (number != g_SignalsSeen + 1 && int(number - (g_SignalsSeen + 1)) < 0)
            break;
        // One a later signal's took came no later than that one.
        times[count++] = uint32_t(slot);
        ++g_SignalsSeen;
    }
    g_State.Look(now, CurrentRun(), times, count);
}

// Under g_Lock: tells the scripts what is to stop now.
void PublishLocked(uint32_t now)
{
    const CEndState::Stops stops = g_State.ToStop(now);
    if (stops.all)
        end_watch::g_StopsAbout.store(true);
    g_MustStop.store(stops.all);
    g_StopRun.store(stops.run);
    g_EndForced.store(g_State.EndForced());
}

SaveSeen SaveSeenLocked()
{
    SaveSeen save;
    save.inProgress = g_SaveDepth != 0;
    save.number = g_SaveNumber;
    save.name = g_SaveName;
    return save;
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

// CLOCK_MONOTONIC's time `nanoseconds` from now, for a bounded wait.
timespec MonotonicAfter(long nanoseconds)
{
    timespec until{};
    clock_gettime(CLOCK_MONOTONIC, &until);
    const long total = until.tv_nsec + nanoseconds;
    until.tv_sec += time_t(total / 1000000000L);
    until.tv_nsec = total % 1000000000L;
    return until;
}

void WaitForWork(bool watching)
{
    if (!watching) {
        while (sem_wait(&g_Wake) != 0 && errno == EINTR) {
        }
        return;
    }
    const timespec until = MonotonicAfter(kPollNanoseconds);
    while (sem_clockwait(&g_Wake, CLOCK_MONOTONIC, &until) != 0 && errno == EINTR) {
    }
}

void* RunAside(void*)
{
    for (;;) {
        while (sem_wait(&g_AsideGo) != 0 && errno == EINTR) {
        }
        g_AsideCall(g_AsideText);
        sem_post(&g_AsideDone);
    }
    return nullptr;
}

// On the watch's thread: `call` runs aside; true once it has returned, false
// when it has not within kLastResortRunMilliseconds, or a call before it is
// still there.
bool CallAside(void (*call)(const char*), const char* text)
{
    if (g_AsideBusy) {
        if (sem_trywait(&g_AsideDone) != 0)
            return false;
        g_AsideBusy = false;
    }
    g_AsideCall = call;
    std::snprintf(g_AsideText, sizeof g_AsideText, "%s", text);
    sem_post(&g_AsideGo);
    const timespec until = MonotonicAfter(long(kLastResortRunMilliseconds) * 1000000L);
    while (sem_clockwait(&g_AsideDone, CLOCK_MONOTONIC, &until) != 0)
        if (errno != EINTR) {
            g_AsideBusy = true;
            return false;
        }
    return true;
}

void* Watch(void*)
{
    bool watching = false;
    for (;;) {
        WaitForWork(watching);
        const uint32_t now = Milliseconds();
        CEndState::Pass pass;
        {
            const CLock lock;
            LookLocked(now);
            pass = g_State.Watch(now, g_Stop.load() != nullptr, SaveSeenLocked());
            PublishLocked(now);
            watching = pass.watching || g_SignalsCame.load() != g_SignalsSeen;
        }
        if (pass.interrupt)
            pthread_kill(g_ScriptThread, InterruptSignal());
        if (pass.notice)
            if (void (*const notice)(const char*) = g_Notice.load())
                CallAside(notice, pass.why);
        if (pass.lastResort)
            if (void (*const lastResort)(const char*) = g_LastResort.load())
                if (!CallAside(lastResort, pass.why))
                    _exit(g_LastResortStatus.load());
        g_Passes.fetch_add(1);
    }
    return nullptr;
}

void Wake()
{
    if (g_Started.load())
        sem_post(&g_Wake);
}

// An event of the main loop's, then what is to stop from now.
template <typename Event>
void Update(Event event)
{
    {
        const CLock lock;
        const uint32_t now = Milliseconds();
        LookLocked(now);
        event(now);
        PublishLocked(now);
    }
    Wake();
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

void SetLastResort(void (*lastResort)(const char* what), int exitStatus)
{
    g_LastResortStatus.store(exitStatus);
    g_LastResort.store(lastResort);
}

void SetEndNotice(void (*notice)(const char* what))
{
    g_Notice.store(notice);
}

void StartEndWatch()
{
    if (g_Started.load())
        return;
    const CLock lock;
    if (g_Started.load())
        return;
    sem_init(&g_Wake, 0, 0);
    sem_init(&g_AsideGo, 0, 0);
    sem_init(&g_AsideDone, 0, 0);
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
    pthread_t aside;
    if (pthread_create(&aside, nullptr, &RunAside, nullptr) == 0) {
        pthread_detach(aside);
        if (pthread_create(&thread, nullptr, &Watch, nullptr) == 0) {
            pthread_detach(thread);
            g_Started.store(true);
        }
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

void NoteTerminationSignal()
{
    const uint32_t came = SignalSafeMilliseconds();
    const unsigned number = g_SignalsCame.fetch_add(1);
    g_SignalTimes[number % kSignalSlots].store(uint64_t(number + 1) << 32 | came);
    Wake();
}

void NoteTerminationSignalsTaken()
{
    Update([](uint32_t) { g_State.SignalsTaken(); });
}

void ForceEnd(uint32_t bound)
{
    StartEndWatch();
    Update([bound](uint32_t now) { g_State.Force(now, bound); });
}

void CloseBegins(uint32_t bound)
{
    StartEndWatch();
    Update([bound](uint32_t now) { g_State.CloseBegins(now, bound); });
}

void CloseEnds()
{
    Update([](uint32_t) { g_State.CloseEnds(); });
}

void EndOver()
{
    Update([](uint32_t) { g_State.Over(); });
}

void EndBegins(uint32_t bound)
{
    StartEndWatch();
    Update([bound](uint32_t now) { g_State.EndBegins(now, bound); });
}

void EndDone()
{
    Update([](uint32_t) { g_State.EndDone(); });
}

void SaveBegins(const char* name)
{
    const CLock lock;
    if (g_SaveDepth++ != 0)
        return;
    ++g_SaveNumber;
    std::snprintf(g_SaveName, sizeof g_SaveName, "%s", name != nullptr ? name : "");
}

void SaveEnds()
{
    const CLock lock;
    if (g_SaveDepth != 0)
        --g_SaveDepth;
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
