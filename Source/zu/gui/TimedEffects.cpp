/*
 * Changes a widget's offset, colour or flags as time passes on a timer. Each effect holds a
 * schedule that InitWidget starts, and each UpdateWidget asks it for the phase: the widget is left
 * alone while waiting and gets its final value at the end, when the effect marks itself dead. The
 * move and the fade also set values in between, worked out from the start value that InitWidget
 * stored. InitWidget therefore has to run before the first UpdateWidget.
 */
#include "zu/gui/TimedEffects.h"

#include "zu/core/TimeManager.h"
#include "zu/gui/BaseWidget.h"

namespace zu::gui {

namespace {

int16_t BlendChannel(int16_t from, int16_t to, float progress)
{
    // The difference is taken as int, so a falling channel gives a negative step: 200 to 100 at
    // progress 0.25 gives 175.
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
    // The delay is added to the timer's present time, so calling this again restarts the whole
    // wait.
    m_StartTime = static_cast<float>(m_Timer->GetTime()) + m_Delay;
}

CEffectSchedule::Phase CEffectSchedule::GetPhase(float& progress) const
{
    // A script removed the clock (its group, or the timer itself): the run
    // would never end, so it ends now.
    if (m_Timer->IsRemoved())
        return Finished;
    return PhaseAt(static_cast<float>(m_Timer->GetTime()), m_StartTime, m_Duration, progress);
}

CEffectSchedule::Phase CEffectSchedule::PhaseAt(float now, float startTime, float duration, float& progress)
{
    // Testing the end first lets a run of length 0 finish as soon as its delay is over, and keeps
    // the division below away from a zero duration. With a start of 200 and a duration of 400,
    // time 100 is Waiting, 300 is Running at 0.25 and 600 is Finished. Only Running writes
    // progress.
    if (now >= startTime + duration)
        return Finished;
    if (duration == 0 || now < startTime)
        return Waiting;
    progress = (now - startTime) / duration;
    return Running;
}

zu::graphics::Color BlendColor(const zu::graphics::Color& from, const zu::graphics::Color& to, float progress)
{
    return zu::graphics::Color(BlendChannel(from.r, to.r, progress), BlendChannel(from.g, to.g, progress),
                               BlendChannel(from.b, to.b, progress), BlendChannel(from.a, to.a, progress));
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
        // The update that notices the end may come late, and progress is not set in this phase, so
        // the target is applied directly.
        widget->SetOffset(m_Target.x, m_Target.y);
        DoRelease(widget);
        break;
    case CEffectSchedule::Running:
        // Works from the stored start, not the current offset, so steps do not add up errors; an
        // offset set elsewhere during the run is overwritten.
        widget->SetOffset(m_Start.x + (m_Target.x - m_Start.x) * progress,
                          m_Start.y + (m_Target.y - m_Start.y) * progress);
        break;
    case CEffectSchedule::Waiting:
        break;
    }
}

void CPositionChangeEffect::DoRelease(CBaseWidget*)
{
    // UpdateWidget leaves the dead mark to this method, so an override has to call it for the
    // effect to end.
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
        widget->SetColor(BlendColor(m_Start, m_Target, progress));
        break;
    case CEffectSchedule::Waiting:
        break;
    }
}

// A duration of 0 turns the schedule into a plain delay with no Running phase.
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
    // The flags are read when the delay ends, so changes made to other bits meanwhile survive.
    // With flags 5 and m_Flags 4, clearing gives 1.
    const int flags = widget->GetFlags();
    widget->SetFlags(m_Set ? flags | m_Flags : flags & ~m_Flags);
    SetDead(true);
}

} // namespace zu::gui
