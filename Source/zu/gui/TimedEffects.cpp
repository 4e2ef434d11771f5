#include "zu/gui/TimedEffects.h"

#include "zu/core/TimeManager.h"
#include "zu/gui/BaseWidget.h"

namespace zu::gui {

namespace {

float Now(const zu::core::CTimerWrapper& timer)
{
    return static_cast<float>(timer.Get()->GetTime());
}

// The share of the way from start to target at time now, for a run that
// begins at startTime and lasts duration (not 0).
float Progress(float now, float startTime, float duration)
{
    return (now - startTime) / duration;
}

int16_t BlendChannel(int16_t from, int16_t to, float progress)
{
    const float value = float(from) + float(to - from) * progress;
    return zu::graphics::Color::ClampComponent(zu::misc::TruncateToInt(value));
}

} // namespace

CPositionChangeEffect::CPositionChangeEffect(const zu::misc::Vector<float>& target, float duration, float delay,
                                             zu::core::CGroupTimer* group)
    : m_Target(target)
    , m_Delay(delay)
    , m_StartTime(delay)
    , m_Duration(duration)
    , m_Timer(zu::core::g_TimeManager::Instance().AttachTimer(group))
{
}

void CPositionChangeEffect::InitWidget(CBaseWidget* widget)
{
    CEffect::InitWidget(widget);
    m_Start = widget->GetOffset();
    m_StartTime = Now(m_Timer) + m_Delay;
}

void CPositionChangeEffect::UpdateWidget(CBaseWidget* widget)
{
    CEffect::UpdateWidget(widget);
    const float now = Now(m_Timer);
    if (now >= m_StartTime + m_Duration) {
        widget->SetOffset(m_Target.x, m_Target.y);
        DoRelease(widget);
    } else if (m_Duration != 0 && now >= m_StartTime) {
        const float progress = Progress(now, m_StartTime, m_Duration);
        widget->SetOffset(m_Start.x + (m_Target.x - m_Start.x) * progress,
                          m_Start.y + (m_Target.y - m_Start.y) * progress);
    }
}

void CPositionChangeEffect::DoRelease(CBaseWidget*)
{
    SetDead(true);
}

CColorChangeEffect::CColorChangeEffect(const zu::graphics::Color& target, float duration, float delay,
                                       zu::core::CGroupTimer* group)
    : m_Target(target)
    , m_Delay(delay)
    , m_StartTime(delay)
    , m_Duration(duration)
    , m_Timer(zu::core::g_TimeManager::Instance().AttachTimer(group))
{
}

void CColorChangeEffect::InitWidget(CBaseWidget* widget)
{
    CEffect::InitWidget(widget);
    m_Start = widget->GetColor();
    m_StartTime = Now(m_Timer) + m_Delay;
}

void CColorChangeEffect::UpdateWidget(CBaseWidget* widget)
{
    CEffect::UpdateWidget(widget);
    const float now = Now(m_Timer);
    if (now >= m_StartTime + m_Duration) {
        widget->SetColor(m_Target);
        SetDead(true);
    } else if (m_Duration != 0 && now >= m_StartTime) {
        const float progress = Progress(now, m_StartTime, m_Duration);
        widget->SetColor(zu::graphics::Color(
            BlendChannel(m_Start.r, m_Target.r, progress), BlendChannel(m_Start.g, m_Target.g, progress),
            BlendChannel(m_Start.b, m_Target.b, progress), BlendChannel(m_Start.a, m_Target.a, progress)));
    }
}

CFlagsChangeEffect::CFlagsChangeEffect(int flags, bool set, float delay, zu::core::CGroupTimer* group)
    : m_Flags(flags)
    , m_Set(set)
    , m_Delay(delay)
    , m_FireTime(delay)
    , m_Timer(zu::core::g_TimeManager::Instance().AttachTimer(group))
{
}

void CFlagsChangeEffect::InitWidget(CBaseWidget* widget)
{
    CEffect::InitWidget(widget);
    m_FireTime = Now(m_Timer) + m_Delay;
}

void CFlagsChangeEffect::UpdateWidget(CBaseWidget* widget)
{
    CEffect::UpdateWidget(widget);
    if (Now(m_Timer) < m_FireTime)
        return;
    const int flags = widget->GetFlags();
    widget->SetFlags(m_Set ? flags | m_Flags : flags & ~m_Flags);
    SetDead(true);
}

} // namespace zu::gui
