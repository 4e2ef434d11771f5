#include "platform/window/QuitRequest.h"

#include "platform/sys/EndWatch.h"
#include "platform/window/SystemMessageBox.h"

#include <SDL.h>

#include <atomic>
#include <csignal>
#include <initializer_list>

namespace zu::platform::window {

namespace {

// Set from the signal handler, which may run on any of the program's
// threads: only a lock-free atomic may be touched there.
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler needs a lock-free flag");

// The request, once made, for the rest of the run.
std::atomic<bool> g_Requested{false};
// A signal the pump has not yet turned into the quit.
std::atomic<bool> g_SignalWaiting{false};

extern "C" void NoteTerminationSignal(int)
{
    g_Requested.store(true);
    g_SignalWaiting.store(true);
    // A script that runs on would keep the pump from ever taking the note.
    ::platform::sys::NoteTerminationSignal();
    // A box shown in the program's own process waits for no pump.
    EndForkedBox();
}

} // namespace

void TakeTerminationSignals()
{
    ::platform::sys::StartEndWatch();
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        struct sigaction current = {};
        if (sigaction(signal, nullptr, &current) != 0 || current.sa_handler == SIG_IGN)
            continue;
        struct sigaction taken = {};
        taken.sa_handler = &NoteTerminationSignal;
        sigemptyset(&taken.sa_mask);
        // The note interrupts nothing: a read or a wait goes on as without it.
        taken.sa_flags = SA_RESTART;
        sigaction(signal, &taken, nullptr);
    }
}

bool QuitRequestedFromOutside()
{
    return g_Requested.load();
}

void NoteQuitFromOutside()
{
    g_Requested.store(true);
}

bool TakeTerminationSignal()
{
    if (!g_SignalWaiting.exchange(false))
        return false;
    ::platform::sys::NoteTerminationSignalsTaken();
    return true;
}

} // namespace zu::platform::window
