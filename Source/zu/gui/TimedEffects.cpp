#include "zu/gui/TimedEffects.h"

#include "zu/core/TimeManager.h"
#include "zu/gui/BaseWidget.h"

namespace zu::gui {

namespace {

int16_t BlendChannel(int16_t from, int16_t to, float progress)
{
    const float value = float(from) + float(to - from) * progress;
    return zu::graphics::Color::ClampComponent(zu::misc::TruncateToInt(value));
}

} // namespace

CEffectSchedule::CEffectSchedule(float duration, float delay, zu::core::CGroupTimer* group)
    : m_Delay(delay)
    , m_StartTime(delay)
    , m_Duration(duration)
    , m_Timer(zu::core::g_TimeManager::Instance().AttachTimer(group))
{
}

void CEffectSchedule::Start()
{
    m_StartTime = static_cast<float>(m_Timer.Get()->GetTime()) + m_Delay;
}

CEffectSchedule::Phase CEffectSchedule::GetPhase(float& progress) const
{
    const float now = static_cast<float>(m_Timer.Get()->GetTime());
    if (now >= m_StartTime + m_Duration)
        return Finished;
    if (m_Duration == 0 || now < m_StartTime)
        return Waiting;
    progress = (now - m_StartTime) / m_Duration;
    return Running;
}

CPositionChangeEffect::CPositionChangeEffect(const zu::misc::Vector<float>& target, float duration, float delay,
                                             zu::core::CGroupTimer* group)
    : m_Target(target), m_Schedule(duration, delay, group)
{
}

void CPositionChangeEffect::InitWidget(CBaseWidget* widget)
{
    CEffect::InitWidget(widget);
    m_Start = widget->GetOffset();
    m_Schedule.Start();
}

void CPositionChangeEffect::UpdateWidget(CBaseWidget* widget)
{
    CEffect::UpdateWidget(widget);
    float progress = 0;
    switch (m_Schedule.GetPhase(progress)) {
    case CEffectSchedule::Finished:
        widget->SetOffset(m_Target.x, m_Target.y);
        DoRelease(widget);
        break;
    case CEffectSchedule::Running:
        widget->SetOffset(m_Start.x + (m_Target.x - m_Start.x) * progress,
                          m_Start.y + (m_Target.y - m_Start.y) * progress);
        break;
    case CEffectSchedule::Waiting:
        break;
    }
}

void CPositionChangeEffect::DoRelease(CBaseWidget*)
{
    SetDead(true);
}

CColorChangeEffect::CColorChangeEffect(const zu::graphics::Color& target, float duration, float delay,
                                       zu::core::CGroupTimer* group)
    : m_Target(target), m_Schedule(duration, delay, group)
{
}

void CColorChangeEffect::InitWidget(CBaseWidget* widget)
{
    CEffect::InitWidget(widget);
    m_Start = widget->GetColor();
    m_Schedule.Start();
}

void CColorChangeEffect::UpdateWidget(CBaseWidget* widget)
{
    CEffect::UpdateWidget(widget);
    float progress = 0;
    switch (m_Schedule.GetPhase(progress)) {
    case CEffectSchedule::Finished:
        widget->SetColor(m_Target);
        SetDead(true);
        break;
    case CEffectSchedule::Running:
        // Each channel in floating point, truncated and held in 0..255.
        widget->SetColor(zu::graphics::Color(
            BlendChannel(m_Start.r, m_Target.r, progress), BlendChannel(m_Start.g, m_Target.g, progress),
            BlendChannel(m_Start.b, m_Target.b, progress), BlendChannel(m_Start.a, m_Target.a, progress)));
        break;
    case CEffectSchedule::Waiting:
        break;
    }
}

CFlagsChangeEffect::CFlagsChangeEffect(int flags, bool set, float delay, zu::core::CGroupTimer* group)
    : m_Flags(flags), m_Set(set), m_Schedule(0, delay, group)
{
}

void CFlagsChangeEffect::InitWidget(CBaseWidget* widget)
{
    CEffect::InitWidget(widget);
    m_Schedule.Start();
}

void CFlagsChangeEffect::UpdateWidget(CBaseWidget* widget)
{
    CEffect::UpdateWidget(widget);
    float progress = 0;
    if (m_Schedule.GetPhase(progress) != CEffectSchedule::Finished)
        return;
    const int flags = widget->GetFlags();
    widget->SetFlags(m_Set ? flags | m_Flags : flags & ~m_Flags);
    SetDead(true);
}

} // namespace zu::gui
