#pragma once
// What keeps code that runs on from holding the game past its end.
//
// The game ends from its main loop: the loop takes a termination signal
// there, and the game's close (its save among it) runs from there. A script
// that never returns to the loop (one caught in a loop, or one that asks
// again and again a question that answers at once because the game must
// end) would hold the game until it is killed, and its players' progress
// with it. A thread of its own watches, and stops the scripts running on
// the main thread (the script runtime's stopper, run in a signal handler on
// that thread) when
// - a script has run on for kUntakenSignalMilliseconds since a termination
//   signal came (or since it began, when it began later), and the main loop
//   has not taken the signal: a script that returns within that time is
//   not touched, and the signal is handled as ever. Not while the game's
//   close runs: there a signal forces the end (below);
// - a forced end of the game (ForceEnd) is still going at its deadline;
// - a further termination signal comes while the main loop has not taken
//   the one before, or while the end is forced: the user insists.
// From a forced end's deadline, and from a further signal while the end is
// forced, until the end is over, scripts are stopped as they begin as well
// (ScriptsMustStop).
//
// Signals come in bursts: the end of a desktop session sends SIGTERM and
// SIGHUP at once, an impatient user presses Ctrl-C twice. A signal less
// than kSignalBurstMilliseconds after the first signal of a burst is of
// that burst and counts for nothing more; one that comes later begins a
// further burst.
//
// The game's close (CloseBegins to CloseEnds) is what saves the players'
// progress, and it always has its whole bound: the stops made before it
// end where it begins (the script runtime takes their hooks away), a forced
// end's deadline counts from the later of the forcing and the close's
// start, and a termination signal during the close forces the end (the
// close's questions answer 0) without stopping the close before the
// deadline; only a further burst stops it at once.
//
// A stop reaches Lua code only: a script caught in a message handler, a
// finaliser or a hook of its own (where Lua runs no hooks), or in one long
// call of a C function (a pattern match, a blocking call) never feels it.
// When the run of scripts a stop was made for still goes on
// kLastResortMilliseconds after the stop, or a further burst comes while it
// does, the watch calls the last resort (SetLastResort), which ends the
// program at once.
//
// The engine's own saves are not what a stop is for: a save that is being
// made when the last resort's time comes (a slow disk, a large file) holds
// it until that save returns, and the stop lands there; the run then has
// kAfterSaveMilliseconds more. Only the user insisting (a further burst)
// cuts a save, whose file then stays as it was (saves replace their files
// whole). A save begun after the time came holds nothing.
//
// The program's end, from the close's return (its saves done) until the
// process exits, runs script code too: the script states' close with the
// finalisers of what the scripts left, the handlers of the windows that go.
// No stop reaches a finaliser, so the end has a bound of its own
// (kEndMilliseconds, from EndBegins): past it, or at a termination signal
// that begins a burst of its own, the watch calls the last resort.
//
// Signals are timed as their handler runs, and the rest on the tick clock
// (Clock.h), which tests step. What the watch makes of them is CEndState's
// (EndState.h).
#include "platform/sys/EndState.h"

#include <atomic>
#include <cstdint>

namespace platform::sys {

// What the watch calls on: `stop` stops the scripts running now, in a signal
// handler on the thread that installs it (the thread that runs the scripts),
// so it must be async-signal-safe too; `running` tells, from any thread,
// which run of scripts goes on: a number that changes each time a script
// begins with none running, 0 while none runs. Installed once; a later call
// changes nothing.
void SetScriptStopper(void (*stop)(), unsigned (*running)());

// What ends the program when a stop did not end its run: called with a
// line that says what could not be stopped, while the main thread may be
// stuck anywhere (holding any lock, inside an allocation), so it must not
// wait long for anything. The program's ends it (_exit); one that returns
// is called again only after a further stop. It runs on a thread of its
// own, beside the watch's: a write of its line may meet a disk that does
// not answer, and one that has not returned within
// kLastResortRunMilliseconds (nor ended the program) is left there, and the
// watch ends the program itself with `exitStatus`. Null takes it away.
void SetLastResort(void (*lastResort)(const char* what), int exitStatus = 1);
// How long the last resort has to end the program, of the system's clock.
constexpr unsigned kLastResortRunMilliseconds = 1000;

// What the watch has the log say (that the end waits for a save, and
// which), under the same constraints as the last resort, on the same
// thread, but the game goes on; one that has not returned within
// kLastResortRunMilliseconds is left there, and the lines after it are not
// said. Null takes it away.
void SetEndNotice(void (*notice)(const char* what));

// Starts the watch's thread, once; the other calls start it as they need it.
// The termination signals' handlers are installed after it, since a handler
// cannot start a thread.
void StartEndWatch();

// A termination signal came. Async-signal-safe: called by the signal's handler.
void NoteTerminationSignal();
// The main loop has taken the termination signals that came so far.
void NoteTerminationSignalsTaken();

// The game's end is forced: nobody waits for its questions, and what runs
// has `bound` milliseconds (of the tick clock) to return, counted from now
// or from the close's start when the close begins later. An earlier
// forcing stands.
void ForceEnd(uint32_t bound);
// The game's close begins: what a stop made before it is over (the script
// runtime ends the stops themselves), and from now until CloseEnds a
// termination signal forces the end with `bound`, the close's forced-end
// bound, which a forced end counts from now on.
void CloseBegins(uint32_t bound);
void CloseEnds();
// The forced end is over (the main loop has ended): what the watch knew of
// the signals and the forcing is forgotten.
void EndOver();
// A forced end is going on.
bool EndForced();

// The program's end begins (the close has returned and its saves are done):
// from now until the process exits, what runs has `bound` milliseconds of
// the tick clock, and a termination signal of a burst of its own ends the
// program at once, both through the last resort, which must stay installed
// to the exit. An end begun stands.
void EndBegins(uint32_t bound);
// What the process still does runs no script (the exit's last handlers, the
// sanitizers' checks), or a test runs on after a program's end it ran: the
// end's bound is lifted.
void EndDone();

// A save of the engine's (its text built, written, synced and put in place)
// is being made, of the file `name` (for the log). Saves nest; the
// outermost is the save.
void SaveBegins(const char* name);
void SaveEnds();

class CSaveInProgress
{
public:
    explicit CSaveInProgress(const char* name) { SaveBegins(name); }
    ~CSaveInProgress() { SaveEnds(); }
    CSaveInProgress(const CSaveInProgress&) = delete;
    CSaveInProgress& operator=(const CSaveInProgress&) = delete;
};

// Scripts entered now are to stop at once.
namespace end_watch {
extern std::atomic<bool> g_MustStop;
extern std::atomic<bool> g_StopsAbout;
} // namespace end_watch
inline bool ScriptsMustStop()
{
    return end_watch::g_MustStop.load(std::memory_order_relaxed);
}
// Whether a script that begins has a stop to heed: scripts must stop, or a
// stop has been made (NoteScriptsStopped) and the script may enter a state
// that it holds. Once true, true for good. Read at every entry into a
// script, and nothing more is read there while it is false.
inline bool StopsAbout()
{
    return end_watch::g_StopsAbout.load(std::memory_order_relaxed);
}
// The stopper has stopped scripts. Async-signal-safe.
void NoteScriptsStopped();

// How many times the watch has looked at the clock. While something is
// watched it looks every few milliseconds: a test that steps the clock
// waits for two more looks before it reads what the watch made of it.
unsigned EndWatchPasses();

} // namespace platform::sys
