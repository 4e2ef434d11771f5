#pragma once
// A node of the timer tree. Each frame it takes its parent's step (the root
// takes the manager's), scales it by its own factor unless paused, and hands
// the result to its child timers and child groups, so pausing or slowing one
// group pauses or slows everything below it. Groups are made and deleted only
// by the time manager; removing a group removes its whole subtree.
#include "zu/core/TimerBase.h"
#include "zu/misc/String.h"

#include <set>

namespace zu::core {

class CTimeManager;
class CTimer;

class CGroupTimer : public CTimerBase
{
public:
    typedef zu::String<char, 24> Name;

    // One frame of `delta` parent milliseconds for this group and, with this
    // group's step, for everything below it.
    void AddFrameTime(int delta);

    const Name& GetId() const { return m_Name; }

    // AttachTimer(this) of the manager that made this group.
    CTimer* AttachTimer();
    // AttachGroupTimer(name, this) of that manager.
    CGroupTimer* AttachGroupTimer(const Name& name);
    // RemoveGroupTimer(this) of that manager.
    void Destroy();

    // This group's pause count plus that of every group above it: how many
    // pauses hold it still.
    unsigned GetTotalPauseCount() const;

    // The first direct child group with that name; null for an empty name or none.
    CGroupTimer* GetChildGroupTimer(const Name& name) const;

    // A new unnamed group under `parent` (this group's parent when null) holding
    // copies of this group's timers and subgroups, with this group's pause
    // count, time, frame delta and factor. The copy is not in the name map.
    CGroupTimer* Copy(CGroupTimer* parent) const;

    // Moves this group from its parent's child groups to `parent`'s (null detaches).
    // A group of another manager, or one that was removed, is refused: the
    // group stays where it is. A removed group stays detached.
    void SetParent(CGroupTimer* parent);

    // These change the child sets only; the child's parent pointer stays.
    void AddChildGroupTimer(CGroupTimer* group) { m_ChildGroups.insert(group); }
    void RemoveChildGroupTimer(CGroupTimer* group) { m_ChildGroups.erase(group); }
    void AddChildTimer(CTimer* timer) { m_ChildTimers.insert(timer); }
    void RemoveChildTimer(CTimer* timer) { m_ChildTimers.erase(timer); }

private:
    friend class CTimeManager;
    template <typename T>
    friend class detail::TimerOwner;
    explicit CGroupTimer(const Name& name) : m_Name(name) {}
    ~CGroupTimer() = default;

    Name m_Name;
    // Ordered by address; the order of visits has no visible effect.
    std::set<CGroupTimer*> m_ChildGroups;
    std::set<CTimer*> m_ChildTimers;
};

} // namespace zu::core
