#include "zu/core/Timer.h"

#include "zu/core/TimeManager.h"
#include "zu/core/TimerGroup.h"

namespace zu::core {

void CTimer::SetParent(CGroupTimer* parent)
{
    // A group of another manager would step, and could outlive or delete,
    // a timer it does not own; a removed group would be freed under it.
    if (IsRemoved() || (parent && (parent->GetManager() != m_Manager || parent->IsRemoved())))
        return;
    if (m_Parent)
        m_Parent->RemoveChildTimer(this);
    m_Parent = parent;
    if (m_Parent)
        m_Parent->AddChildTimer(this);
}

void CTimer::Destroy()
{
    m_Manager->RemoveTimer(this);
}

CTimer* CTimer::Copy(CGroupTimer* parent) const
{
    CTimer* copy = m_Manager->AttachTimer(parent ? parent : m_Parent);
    copy->CopyStateFrom(*this);
    return copy;
}

} // namespace zu::core
