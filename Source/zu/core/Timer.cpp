#include "zu/core/Timer.h"

#include "zu/core/TimeManager.h"
#include "zu/core/TimerGroup.h"

namespace zu::core {

void CTimer::SetParent(CGroupTimer* parent)
{
    if (m_Parent)
        m_Parent->RemoveChildTimer(this);
    m_Parent = parent;
    if (m_Parent)
        m_Parent->AddChildTimer(this);
}

void CTimer::Destroy()
{
    g_TimeManager::Instance().RemoveTimer(this);
}

CTimer* CTimer::Copy(CGroupTimer* parent) const
{
    CTimer* copy = g_TimeManager::Instance().AttachTimer(parent ? parent : m_Parent);
    copy->CopyStateFrom(*this);
    return copy;
}

} // namespace zu::core
