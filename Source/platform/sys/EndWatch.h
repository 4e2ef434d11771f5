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
//   not touched, and the signal is handled as ever;
// - a forced end of the game (ForceEndBy) is still going at its deadline;
// - a further termination signal comes while the main loop has not taken
//   the first, or while the end is forced: the user insists.
// From a forced end's deadline, and from a further signal while the end is
// forced, until the end is over, scripts are stopped as they begin as well
// (ScriptsMustStop).
//
// Time is the tick clock (Clock.h), which tests step.
#include <atomic>
#include <cstdint>

namespace platform::sys {

// How long a script may run on after a termination signal the main loop has
// not taken.
constexpr uint32_t kUntakenSignalMilliseconds = 1000;

// What the watch calls on: `stop` stops the scripts running now, in a signal
// handler on the thread that installs it (the thread that runs the scripts),
// so it must be async-signal-safe too; `running` tells, from any thread,
// which run of scripts goes on: a number that changes each time a script
// begins with none running, 0 while none runs. Installed once; a later call
// changes nothing.
void SetScriptStopper(void (*stop)(), unsigned (*running)());

// Starts the watch's thread, once; the other calls start it as they need it.
// The termination signals' handlers are installed after it, since a handler
// cannot start a thread.
void StartEndWatch();

// A termination signal came. Async-signal-safe: called by the signal's handler.
void NoteTerminationSignal();
// The main loop has taken the termination signals that came so far.
void NoteTerminationSignalsTaken();

// The game's end is forced: nobody waits for its questions, and what runs
// has until the deadline (tick clock) to return. An earlier deadline stands.
void ForceEndBy(uint32_t deadline);
// The forced end is over (the main loop has ended).
void EndOver();
// A forced end is going on.
bool EndForced();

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
