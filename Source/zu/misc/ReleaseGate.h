#pragma once
// An engine object is never freed while a call it takes part in still runs.
//
// Scripts reach engine objects through values that do not keep them, and a
// script the engine calls may end the very objects the engine goes on with
// once it returns: the widget whose handler runs, the widget an action
// carries up the tree, the parent it goes on to, a method's own object. So
// while a call into a script is in progress, a counted object whose last
// holder lets go (a widget taken out of its tree, a list cleared, a
// script's value collected) ends at once - every link to it leads to
// nothing, and scripts are refused it - but its memory stays until the
// engine is done with it: until the outermost call into a script has
// returned and no engine pass that holds releases is still running (an
// event, a frame's update, its drawing: CReleaseHold). A script state that
// its own scripts let go waits the same way.
//
// The engine's classes that call into scripts (widgets, windows, quest
// nodes, script states) are all counted or states; what scripts own besides
// (points, texts, lists, settings) runs no script, and is freed at once.
//
// A window shown modally runs its loop inside the call that showed it, for
// as long as the player keeps it open (CReleaseRun). The calls suspended
// below the run took their objects before it began, so what was made after
// its start and let go by its turns is freed at the end of the turn, as the
// main loop frees everything; only what is older waits for the run to end.
// An object knows when it was made by the run count it was made at
// (BirthMark): runs begun later are newer than it.
//
// What waits is given back when the gate opens, so a long game does not
// grow by it. Main thread only.
#include <boost/intrusive_ptr.hpp>

#include <cstddef>
#include <cstdint>

namespace zu::misc {

class CRefCountedObj;

class CReleaseGate
{
public:
    // A call into a script begins; LeaveCall when it has returned.
    static void EnterCall() { ++s_Calls; }
    static void LeaveCall()
    {
        if (--s_Calls == 0 && s_Holds == 0 && s_Waiting)
            OpenIfIdle();
    }

    // An engine pass that goes on with objects between its calls into
    // scripts opens a hold for its length (they nest).
    static void OpenHold() { ++s_Holds; }
    static void CloseHold()
    {
        if (--s_Holds == 0 && s_Calls == 0 && s_Waiting)
            OpenIfIdle();
    }

    // A modal run begins inside whatever calls and passes are in progress;
    // from here until LeaveRun the gate counts the run's own calls and
    // passes, and frees what was made in the run whenever they are done.
    // LeaveRun hands what still waits to the level below.
    static void EnterRun();
    static void LeaveRun();

    // The mark an object made now carries: the number of modal runs begun
    // so far.
    static uint32_t BirthMark() { return s_Runs; }

    // Nothing waits to be freed, no call runs, no pass holds and no modal
    // run is in progress.
    static bool IsIdle();
    // How many objects wait to be freed, in every run.
    static size_t CountWaiting();

    // Keeps one reference to the object until the gate opens for it, when
    // it would not be freed at once if it ended now; otherwise nothing. For
    // a list about to let go of a node that the scripts and the engine's
    // steps of a click still use as it is (it does not end before its
    // memory goes).
    static void KeepWhileBusy(boost::intrusive_ptr<const CRefCountedObj> object);

    // Destroys the object with `destroy` now when the gate is open for an
    // object made at `born` (a BirthMark), else when it opens.
    static void DestroyWhenOpen(void* object, void (*destroy)(void* object), uint32_t born);

    // A list of what waits; one for each level (the main loop, each run).
    struct Waiting;

private:
    friend void intrusive_ptr_release(const CRefCountedObj* object);

    // The list an object made at `born` waits in, when it cannot go now: it
    // is older than the innermost run, or a call or pass of that run is in
    // progress. Null when it can go now.
    static Waiting* WaitingFor(uint32_t born);

    // The count of a counted object has gone to 0.
    static void LastReleased(const CRefCountedObj* object);
    // A call runs, a pass holds, or the gate is freeing what waited (in the
    // innermost run, or outside any).
    static bool IsShut();
    // Frees what the innermost run made and let go once nothing of it runs
    // and nothing holds.
    static void OpenIfIdle();

    // Calls and holds of the innermost run (or of the main loop).
    static inline int s_Calls = 0;
    static inline int s_Holds = 0;
    // Something the innermost run made waits for the gate.
    static inline bool s_Waiting = false;
    // Modal runs begun so far: an object's birth mark.
    static inline uint32_t s_Runs = 0;
};

// A pass that holds releases (see above) for the length of a scope.
class CReleaseHold
{
public:
    CReleaseHold() { CReleaseGate::OpenHold(); }
    ~CReleaseHold() { CReleaseGate::CloseHold(); }
    CReleaseHold(const CReleaseHold&) = delete;
    CReleaseHold& operator=(const CReleaseHold&) = delete;
};

// A modal run (see above) for the length of a scope.
class CReleaseRun
{
public:
    CReleaseRun() { CReleaseGate::EnterRun(); }
    ~CReleaseRun() { CReleaseGate::LeaveRun(); }
    CReleaseRun(const CReleaseRun&) = delete;
    CReleaseRun& operator=(const CReleaseRun&) = delete;
};

} // namespace zu::misc
