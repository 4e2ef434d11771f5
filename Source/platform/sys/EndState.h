#pragma once
// What the end watch (EndWatch.h) knows of the game's end, and what it makes
// of it: which scripts are to stop, and when the last resort is due. No
// thread, no clock and no lock of its own: the watch feeds it under its
// lock, with the times of the tick clock, and tests feed it by hand.
//
// Two things go their own ways. The termination signals: none untaken; one
// came that the main loop has not taken (the run going on has
// kUntakenSignalMilliseconds from it); and the user insisting with a further
// burst before the loop took it (that run stops at once). The game's end:
// running; forced (what runs has a bound); and the user insisting with a
// further burst while it is forced (everything stops at once). Beside them:
// whether the game's close runs (a signal then forces the end rather than
// stop the close), and the stop sent for a run of scripts, which the last
// resort follows until that run ends.
#include <cstddef>
#include <cstdint>

namespace platform::sys {

// How long a script may run on after a termination signal the main loop has
// not taken.
constexpr uint32_t kUntakenSignalMilliseconds = 1000;
// Signals closer than this to the first of a burst are one signal.
constexpr uint32_t kSignalBurstMilliseconds = 1000;
// How long the run a stop was made for has to end before the last resort.
constexpr uint32_t kLastResortMilliseconds = 3000;
// How long the run a stop was made for has to end once the save that held
// the last resort is done: the stop lands as the save returns.
constexpr uint32_t kAfterSaveMilliseconds = 1000;
// How long the program's end (the application's shutdown, the script
// states closed with their finalisers, what is destroyed at the exit) may
// take before the last resort ends the program.
constexpr uint32_t kEndMilliseconds = 3000;

// A save of the engine's as a look sees it.
struct SaveSeen
{
    // A save is being made; its number (one for each save begun) and the
    // name of its file.
    bool inProgress = false;
    unsigned number = 0;
    const char* name = "";
};

class CEndState
{
public:
    // What is to stop now.
    struct Stops
    {
        // Every script, also as it begins.
        bool all = false;
        // The run of scripts to stop (0: none).
        unsigned run = 0;
    };

    // What one pass of the watch decided.
    struct Pass
    {
        // The scripts running now are to be interrupted.
        bool interrupt = false;
        // The last resort is due, for `why`.
        bool lastResort = false;
        // A line for the log: `why` says what waits.
        bool notice = false;
        char why[512] = {};
        // Something is still to be watched: the watch looks again soon.
        bool watching = false;
    };

    // A look at the run going on (a number that changes each time a script
    // begins with none running, 0 while none runs) and at the signals that
    // came since the last look, in their order, with their times of arrival.
    void Look(uint32_t now, unsigned run, const uint32_t* signals = nullptr, size_t count = 0);
    // A pass of the watch, after a look: what is to stop, whether to
    // interrupt the scripts now (`canInterrupt`: there is a stopper), and
    // whether the last resort is due, with the save being made now.
    Pass Watch(uint32_t now, bool canInterrupt, const SaveSeen& save);
    // What is to stop now, after a look.
    Stops ToStop(uint32_t now);

    // The main loop has taken the signals that came so far.
    void SignalsTaken();
    // The end is forced: what runs has `bound` milliseconds from `now` (from
    // the close's start when the close begins later). An earlier forcing stands.
    void Force(uint32_t now, uint32_t bound);
    // The game's close begins (after a look), with the bound a signal forces
    // its end with: whatever a stop made before it was for, the close is not
    // stopped, and a forced end's deadline counts from now.
    void CloseBegins(uint32_t now, uint32_t bound);
    void CloseEnds();
    // The end is over (the main loop has ended): the signals and the forcing
    // are forgotten.
    void Over();
    // The program's end begins (after a look): the close has returned and
    // its saves are done, and from now until the process exits (EndDone)
    // what runs has `bound` milliseconds. A termination signal of a burst
    // of its own (one less than a second after the first signal of the
    // burst before, the game's close's among them, is of that burst) ends
    // the program at once. An end begun stands.
    void EndBegins(uint32_t now, uint32_t bound);
    // What the process still does runs no script: the end's bound is lifted.
    void EndDone();

    bool EndForced() const { return m_End != EndStage::Running; }

private:
    enum class SignalStage
    {
        None,
        // A signal came that the main loop has not taken, at m_SignalCame.
        Untaken,
        // A further burst came before the main loop took it, while the end
        // was not forced: the run going on then (m_InsistedRun) stops at once.
        Insisted,
    };
    enum class EndStage
    {
        Running,
        // The end is forced, until m_Deadline.
        Forced,
        // A further burst came while the end was forced: everything stops.
        Insisted,
    };
    // The stop sent for a run of scripts, which the last resort follows.
    enum class StopStage
    {
        None,
        // Sent for m_Stopped.run at m_Stopped.since.
        Sent,
        // A further burst came while the run goes on: the last resort, at once.
        Insisted,
        // Its time came while a save was being made (m_Stopped.save): it
        // waits for that save, and that save only.
        HeldBySave,
        // The save it waited for is done: the run has until m_Stopped.until.
        AfterSave,
    };

    void Burst(uint32_t came);
    void LastResort(uint32_t now, const SaveSeen& save, Pass& pass);
    // The last resort for the program's end, when its time has come.
    bool EndCut(uint32_t now, const SaveSeen& save, Pass& pass);

    SignalStage m_Signal = SignalStage::None;
    uint32_t m_SignalCame = 0;
    unsigned m_InsistedRun = 0;
    EndStage m_End = EndStage::Running;
    // The first signal of the last burst, when one came.
    bool m_BurstCame = false;
    uint32_t m_BurstStart = 0;
    // The same, kept when the main loop's end forgets the signals: the
    // program's end tells the burst the close came with from a new one.
    bool m_LastBurstCame = false;
    uint32_t m_LastBurstStart = 0;
    // The forced end: its bound, and its deadline.
    uint32_t m_Bound = 0;
    uint32_t m_Deadline = 0;
    // The close runs, with the bound a signal forces the end with.
    bool m_CloseRunning = false;
    uint32_t m_CloseBound = 0;
    // The run of scripts going on, and when a look first saw it.
    unsigned m_Run = 0;
    uint32_t m_RunSeen = 0;
    // Stops are being sent, the last at this time: one that scripts did not
    // feel (entered just as it came) is sent again after a while.
    bool m_Interrupting = false;
    uint32_t m_Interrupted = 0;
    StopStage m_StopStage = StopStage::None;
    // The program's end: from EndBegins until EndDone, with its deadline;
    // a termination signal came during it; the last resort was called for it.
    enum class ProgramEnd
    {
        NotBegun,
        Running,
        Signalled,
        Cut,
    };
    ProgramEnd m_ProgramEnd = ProgramEnd::NotBegun;
    uint32_t m_ProgramEndBound = 0;
    uint32_t m_ProgramEndDeadline = 0;
    struct
    {
        unsigned run = 0;
        uint32_t since = 0;
        unsigned save = 0;
        uint32_t until = 0;
    } m_Stopped;
};

} // namespace platform::sys
