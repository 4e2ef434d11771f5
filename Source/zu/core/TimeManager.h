#pragma once
// The time manager: reads the clock once per frame and hands the elapsed
// milliseconds, at most 100 per frame, down the timer tree from its root
// group. It owns every timer and group it created. Pausing it (counted)
// stands the tree still; the span of a pause that ends is taken out of the
// manager's own time, so GetTime excludes it. Main thread only.
#include "zu/core/TimeManagerClock.h"
#include "zu/core/Timer.h"
#include "zu/core/TimerGroup.h"
#include "zu/misc/String.h"

#include <cstdint>
#include <map>
#include <set>

namespace zu::core {

class CTimeManager
{
public:
    typedef zu::String<char, 24> Name;

    // The longest step one Update hands down the tree: after a stall (a
    // loading hitch, a debugger) animations jump at most this far.
    static constexpr int kMaxFrameStep = 100;
    // Milliseconds the manager's time starts behind the clock.
    static constexpr double kStartOffset = 20.0;

    // Reads `clock`, the system clock when null; the clock must outlive the manager.
    explicit CTimeManager(IClock* clock = nullptr);
    // Deletes every timer and group it still holds.
    ~CTimeManager();
    CTimeManager(const CTimeManager&) = delete;
    CTimeManager& operator=(const CTimeManager&) = delete;

    // Replaces the clock (null: the system clock). The clock is re-based so
    // that the next Update steps by exactly what the new clock advances from
    // now: neither the manager's time nor the tree jumps.
    void SetClock(IClock* clock);

    // One step per frame: the clock's span since the last Update, held in
    // 0..kMaxFrameStep, goes down the tree from the root.
    void Update();
    // Counted pause of the root group; when the last pause ends, the span
    // since the last Update is left out of GetTime.
    void Pause(bool pause);

    // The manager's time at the last Update (held in the int range).
    int GetTime() const;
    // The root group's time.
    int GetAppTime() const;
    // Milliseconds since the manager was built, pauses included.
    float GetSysTime() const;
    // The root group's step of the last Update: what the whole tree moved this frame.
    int GetRootDelta() const { return m_RootDelta; }

    // A new timer under `group`, or under the root when null or removed.
    // Timers belong to the manager of their group: under another manager's
    // group, that manager makes it.
    CTimer* AttachTimer(CGroupTimer* group);
    // A new group under `parent`, or under the root when null or removed
    // (under another manager's group, that manager makes it). A non-empty
    // name is entered in the name map, replacing an earlier group of that name.
    CGroupTimer* AttachGroupTimer(const Name& name, CGroupTimer* parent);
    // The group entered under that name; null for an empty or unknown name.
    CGroupTimer* GetTimer(const Name& name) const;

    // Removing what this manager does not hold does nothing. A removed
    // timer has ended (see CTimerBase); it is deleted at once unless an
    // owner holds it, which then frees it.
    void RemoveTimer(const CTimer* timer);
    // Removes the group with its whole subtree, each part as RemoveTimer does.
    void RemoveGroupTimer(const CGroupTimer* group);

    size_t GetTimersCount() const { return m_Timers.size(); }
    size_t GetGroupTimersCount() const { return m_Groups.size(); }

    // The manager's time converted to unsigned 32 bits (wrapping), written by
    // every Update: the frame's time for whoever needs one without a timer.
    static uint32_t m_CurrentTime;

private:
    // The manager's time before truncation: the clock less the offset.
    double Elapsed() const;
    // A timer or group out of the tree and the sets: it stands still, has
    // ended, and is deleted unless an owner holds it.
    template <class Timer>
    void EndRemoved(Timer* removed);

    std::set<CTimer*> m_Timers;
    std::set<CGroupTimer*> m_Groups;
    std::map<Name, CGroupTimer*> m_Names;
    CGroupTimer* m_Root = nullptr;
    // Kept in 64 bits so that weeks of uptime cannot overflow it; GetTime
    // reports it held in the int range.
    int64_t m_Time = 0;
    // Milliseconds the manager's time is behind the clock since it was built.
    // Kept in double, as is the clock: a float stops resolving single
    // milliseconds after about four and a half hours, and steps would come
    // in ever coarser grains.
    double m_Offset = kStartOffset;
    int m_RootDelta = 0;
    IClock* m_Clock;
    // The clock's reading at which the manager's time is 0 (its reading when
    // the manager was built, plus the offset). Kept whole rather than summed
    // per frame, so that whole milliseconds of a stepped clock stay whole.
    double m_TimeOrigin = 0.0;
};

// The one time manager, created on first use and never destroyed.
class g_TimeManager
{
public:
    static CTimeManager& Instance();
};

} // namespace zu::core
