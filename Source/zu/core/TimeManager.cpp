#include "zu/core/TimeManager.h"

#include "zu/diag/Log.h"


namespace zu::core {

uint32_t CTimeManager::m_CurrentTime = 0;

CTimeManager::CTimeManager(IClock* clock) : m_Clock(clock ? clock : &SystemClock())
{
    const double start = m_Clock->Now();
    zu::diag::g_Log::Instance().LogA("core", zu::diag::LogInfo, "Time system uses mach_absolute_time");
    m_Root = AttachGroupTimer(Name(), nullptr);
    m_Time = 0;
    m_Offset = kStartOffset;
    m_TimeOrigin = start + m_Offset;
}

CTimeManager::~CTimeManager()
{
    for (CTimer* timer : m_Timers)
        delete timer;
    for (CGroupTimer* group : m_Groups)
        delete group;
}

void CTimeManager::SetClock(IClock* clock)
{
    // From now on the new clock reads what the old one read at the last Update.
    m_Clock = clock ? clock : &SystemClock();
    m_TimeOrigin = m_Clock->Now() - static_cast<double>(m_Time);
}

double CTimeManager::Elapsed() const
{
    return m_Clock->Now() - m_TimeOrigin;
}

void CTimeManager::Update()
{
    const double elapsed = Elapsed();
    const int64_t time = detail::TruncateSaturate<int64_t>(elapsed);
    // The first frames come before the offset is used up: time 0, not a huge unsigned value.
    m_CurrentTime = time > 0 ? static_cast<uint32_t>(time) : 0u;
    // A step below 0 would run the tree backwards: it comes only from the
    // starting offset, since the clock never goes back.
    const int64_t delta = detail::TruncateSaturate<int64_t>(elapsed - static_cast<double>(m_Time));
    const int step = delta < 0 ? 0 : (delta > kMaxFrameStep ? kMaxFrameStep : static_cast<int>(delta));
    m_Time = time;
    m_Root->AddFrameTime(step);
    m_RootDelta = m_Root->GetFrameDelta();
}

void CTimeManager::Pause(bool pause)
{
    const bool wasPaused = m_Root->IsPaused();
    m_Root->Pause(pause);
    if (wasPaused && !m_Root->IsPaused()) {
        // The span since the last Update leaves the manager's time: it goes on from where it stood.
        const double now = m_Clock->Now();
        m_Offset += (now - m_TimeOrigin) - static_cast<double>(m_Time);
        m_TimeOrigin = now - static_cast<double>(m_Time);
    }
}

int CTimeManager::GetTime() const
{
    return detail::Saturate<int32_t>(m_Time);
}

int CTimeManager::GetAppTime() const
{
    return m_Root->GetTime();
}

float CTimeManager::GetSysTime() const
{
    return static_cast<float>(Elapsed() + m_Offset);
}

CTimer* CTimeManager::AttachTimer(CGroupTimer* group)
{
    // A removed group takes no children: an owner frees it, children or not.
    if (group && group->IsRemoved())
        group = nullptr;
    // Under another manager's group, the timer is that manager's.
    if (group && group->GetManager() != this)
        return group->GetManager()->AttachTimer(group);
    CTimer* timer = new CTimer();
    timer->m_Manager = this;
    timer->SetParent(group ? group : m_Root);
    m_Timers.insert(timer);
    return timer;
}

CGroupTimer* CTimeManager::AttachGroupTimer(const Name& name, CGroupTimer* parent)
{
    if (parent && parent->IsRemoved())
        parent = nullptr;
    if (parent && parent->GetManager() != this)
        return parent->GetManager()->AttachGroupTimer(name, parent);
    CGroupTimer* group = new CGroupTimer(name);
    group->m_Manager = this;
    group->SetParent(parent ? parent : m_Root);
    if (!name.empty())
        m_Names[name] = group;
    m_Groups.insert(group);
    return group;
}

CGroupTimer* CTimeManager::GetTimer(const Name& name) const
{
    if (name.empty())
        return nullptr;
    const auto found = m_Names.find(name);
    return found == m_Names.end() ? nullptr : found->second;
}

void CTimeManager::RemoveTimer(const CTimer* timer)
{
    const auto known = m_Timers.find(const_cast<CTimer*>(timer));
    if (known == m_Timers.end())
        return;
    CTimer* const removed = *known;
    if (removed->m_Parent && m_Groups.count(removed->m_Parent))
        removed->m_Parent->RemoveChildTimer(removed);
    m_Timers.erase(known);
    EndRemoved(removed);
}

void CTimeManager::RemoveGroupTimer(const CGroupTimer* group)
{
    const auto known = m_Groups.find(const_cast<CGroupTimer*>(group));
    if (known == m_Groups.end())
        return;
    CGroupTimer* const removed = *known;
    // The name may have passed to a later group since: that entry stays.
    if (!removed->m_Name.empty()) {
        const auto named = m_Names.find(removed->m_Name);
        if (named != m_Names.end() && named->second == removed)
            m_Names.erase(named);
    }
    if (removed->m_Parent && m_Groups.count(removed->m_Parent))
        removed->m_Parent->RemoveChildGroupTimer(removed);
    // Each child leaves this group's sets before it goes, so the loops end
    // even for a child whose parent pointer names another group.
    while (!removed->m_ChildTimers.empty()) {
        CTimer* const child = *removed->m_ChildTimers.begin();
        removed->m_ChildTimers.erase(removed->m_ChildTimers.begin());
        RemoveTimer(child);
    }
    while (!removed->m_ChildGroups.empty()) {
        CGroupTimer* const child = *removed->m_ChildGroups.begin();
        removed->m_ChildGroups.erase(removed->m_ChildGroups.begin());
        RemoveGroupTimer(child);
    }
    m_Groups.erase(removed);
    EndRemoved(removed);
}

template <class Timer>
void CTimeManager::EndRemoved(Timer* removed)
{
    removed->m_Parent = nullptr;
    removed->m_FrameDelta = 0;
    removed->EndLife();
    // An owner holding it frees it when it lets go.
    if (removed->m_Holds == 0)
        delete removed;
}

CTimeManager& g_TimeManager::Instance()
{
    static CTimeManager* const manager = new CTimeManager();
    return *manager;
}

} // namespace zu::core
