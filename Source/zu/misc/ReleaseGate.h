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
// What waits is given back when the gate opens, so a long game does not
// grow by it; only a window shown modally, whose loop runs inside the call
// that showed it, keeps what its own turns let go until it closes.
// Main thread only.
#include <boost/intrusive_ptr.hpp>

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

    // Nothing waits to be freed, no call runs and no pass holds.
    static bool IsIdle();

    // Keeps one reference to the object until the gate opens, when a call
    // runs or a pass holds; otherwise nothing. For a list about to let go of
    // a node that the scripts and the engine's steps of a click still use as
    // it is (it does not end before its memory goes).
    static void KeepWhileBusy(boost::intrusive_ptr<const CRefCountedObj> object);

    // Destroys the object with `destroy` now when the gate is open, else
    // when it opens.
    static void DestroyWhenOpen(void* object, void (*destroy)(void* object));

private:
    friend void intrusive_ptr_release(const CRefCountedObj* object);

    // The count of a counted object has gone to 0.
    static void LastReleased(const CRefCountedObj* object);
    // A call runs, a pass holds, or the gate is freeing what waited.
    static bool IsShut();
    // Frees what waits once nothing runs and nothing holds.
    static void OpenIfIdle();

    static inline int s_Calls = 0;
    static inline int s_Holds = 0;
    // Something waits for the gate.
    static inline bool s_Waiting = false;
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

} // namespace zu::misc
