#pragma once
// The toolkit's timed effects: a move of the widget's offset, a fade of its
// colour, a delayed change of its flags. Each runs on a private timer of the
// time manager, attached to the given group timer (the root group when
// null), so a paused or slowed group pauses or slows the effect. Times are
// milliseconds of that timer; the delay counts from the moment the effect is
// added to a widget. When the end is reached the final value is applied and
// the effect marks itself dead in the same update.
#include "zu/core/TimerWrapper.h"
#include "zu/graphics/Color.h"
#include "zu/gui/Effect.h"
#include "zu/misc/Vector.h"

namespace zu::gui {

// When a timed effect acts: a private timer, the delay before the run
// (counted from Start) and the length of the run.
class CEffectSchedule
{
public:
    enum Phase
    {
        Waiting,
        Running,
        Finished,
    };

    CEffectSchedule(float duration, float delay, zu::core::CGroupTimer* group);

    // The run begins once the delay has passed from now.
    void Start();
    // Where the run stands; while Running, progress is the share of the
    // run done (0 to 1). A run of length 0 goes from Waiting to Finished; so
    // does a run whose timer was removed (with its group, by a script).
    Phase GetPhase(float& progress) const;
    // The same rule for a run that starts at `startTime`, seen at `now`, on
    // whatever clock the caller keeps.
    static Phase PhaseAt(float now, float startTime, float duration, float& progress);

private:
    float m_Delay;
    float m_StartTime;
    float m_Duration;
    zu::core::CTimerWrapper m_Timer;
};

// Each channel from `from` towards `to` by the share `progress`, in floating
// point, truncated towards zero and held in 0..255.
zu::graphics::Color BlendColor(const zu::graphics::Color& from, const zu::graphics::Color& to, float progress);

// Moves the widget's offset in a straight line from where it was when the
// effect was added to the target.
class CPositionChangeEffect : public CEffect
{
public:
    CPositionChangeEffect(const zu::misc::Vector<float>& target, float duration, float delay,
                          zu::core::CGroupTimer* group);

    void InitWidget(CBaseWidget* widget) override;
    void UpdateWidget(CBaseWidget* widget) override;
    // Called when the target is reached; marks the effect dead.
    virtual void DoRelease(CBaseWidget* widget);

    void Release(CBaseWidget* widget) { DoRelease(widget); }

private:
    zu::misc::Vector<float> m_Target;
    zu::misc::Vector<float> m_Start;
    CEffectSchedule m_Schedule;
};

// Fades the widget's colour, channel by channel, from what it was when the
// effect was added to the target.
class CColorChangeEffect : public CEffect
{
public:
    CColorChangeEffect(const zu::graphics::Color& target, float duration, float delay,
                       zu::core::CGroupTimer* group);

    void InitWidget(CBaseWidget* widget) override;
    void UpdateWidget(CBaseWidget* widget) override;

private:
    zu::graphics::Color m_Target;
    zu::graphics::Color m_Start = zu::graphics::Color(255, 255, 255, 255);
    CEffectSchedule m_Schedule;
};

// Sets (or clears) flag bits once the delay is over, through SetFlags, so
// the widget's OnHide and OnDisable hear of it.
class CFlagsChangeEffect : public CEffect
{
public:
    CFlagsChangeEffect(int flags, bool set, float delay, zu::core::CGroupTimer* group);

    void InitWidget(CBaseWidget* widget) override;
    void UpdateWidget(CBaseWidget* widget) override;

private:
    int m_Flags;
    bool m_Set;
    CEffectSchedule m_Schedule;
};

} // namespace zu::gui
