#include "zu/core/TimerGroup.h"

#include "zu/core/TimeManager.h"
#include "zu/core/Timer.h"

#include <vector>

namespace zu::core {

void CGroupTimer::AddFrameTime(int delta)
{
    Step(delta);
    for (CTimer* timer : m_ChildTimers)
        timer->Step(m_FrameDelta);
    for (CGroupTimer* group : m_ChildGroups)
        group->AddFrameTime(m_FrameDelta);
}

CTimer* CGroupTimer::AttachTimer()
{
    return m_Manager->AttachTimer(this);
}

CGroupTimer* CGroupTimer::AttachGroupTimer(const Name& name)
{
    return m_Manager->AttachGroupTimer(name, this);
}

void CGroupTimer::Destroy()
{
    m_Manager->RemoveGroupTimer(this);
}

unsigned CGroupTimer::GetTotalPauseCount() const
{
    unsigned total = 0;
    for (const CGroupTimer* group = this; group; group = group->m_Parent)
        total += group->m_PauseCount;
    return total;
}

CGroupTimer* CGroupTimer::GetChildGroupTimer(const Name& name) const
{
    if (name.empty())
        return nullptr;
    for (CGroupTimer* group : m_ChildGroups) {
        if (group->m_Name == name)
            return group;
    }
    return nullptr;
}

CGroupTimer* CGroupTimer::Copy(CGroupTimer* parent) const
{
    // The children are listed before the copy exists: a copy made inside this
    // group's own subtree must not be visited (and copied again) as a child.
    const std::vector<CTimer*> timers(m_ChildTimers.begin(), m_ChildTimers.end());
    const std::vector<CGroupTimer*> groups(m_ChildGroups.begin(), m_ChildGroups.end());

    CGroupTimer* copy = m_Manager->AttachGroupTimer(Name(), parent ? parent : m_Parent);
    for (const CTimer* timer : timers)
        timer->Copy(copy);
    for (const CGroupTimer* group : groups)
        group->Copy(copy);
    copy->CopyStateFrom(*this);
    return copy;
}

void CGroupTimer::SetParent(CGroupTimer* parent)
{
    // A group of another manager would step, and could outlive or delete,
    // a group it does not own; a removed group would be freed under it.
    if (IsRemoved() || (parent && (parent->GetManager() != m_Manager || parent->IsRemoved())))
        return;
    if (m_Parent)
        m_Parent->RemoveChildGroupTimer(this);
    m_Parent = parent;
    if (m_Parent)
        m_Parent->AddChildGroupTimer(this);
}

} // namespace zu::core
