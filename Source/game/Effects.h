#pragma once
// The game's widget and window effects.
//
// Windows name their opening and closing effects in their layout template
// (show_effect, hide_effect); four are registered by name below: a window
// that opens scaling and fading in over a full-screen shade, one that closes
// the reverse way, one that drops in from above the screen with a damped
// bounce, and one that flies up and out. The closing effects hand the window
// to a CDrawWindowWidget (DrawWindowWidget.h), since the parent window lets
// go of it at once. Scripts also put a pivot scale and a timed removal on
// any widget.
//
// Every effect here runs on the time manager's time (GetTime, which leaves
// pauses out), read whenever it is needed, so effects stand still while the
// application is inactive. Times are milliseconds. An effect starts at the
// time it is added plus its delay, changes nothing before that, interpolates
// linearly until start plus duration, then applies its end state once and
// marks itself dead (a duration of 0 goes straight to the end state).
//
// Their numbers come from the settings: the "gui_effect" entries below the
// group "Effects" (properties/effects.xml) for the show, hide and shade
// effects, and the group "up_down_effects" of the constants for the motion.
//
// Main thread only.
#include "zu/core/SettingsGroup.h"
#include "zu/graphics/Color.h"
#include "zu/gui/Effect.h"
#include "zu/gui/Widget.h"
#include "zu/gui/WidgetFactory.h"
#include "zu/misc/Matrix.h"
#include "zu/misc/Vector.h"

#include <string>

namespace game {

// Fades the widget's colour from what it was when added to the target.
class CColorChangeEffect : public zu::gui::CEffect
{
public:
    CColorChangeEffect(const zu::graphics::Color& target, float duration, float delay);

    void InitWidget(zu::gui::CBaseWidget* widget) override;
    void UpdateWidget(zu::gui::CBaseWidget* widget) override;

private:
    zu::graphics::Color m_Target;
    zu::graphics::Color m_Start;
    float m_StartTime;
    float m_Duration;
};

// Marks the widget dead once the delay has passed; its parent then drops it.
class CRemoveWidgetEffect : public zu::gui::CEffect
{
public:
    explicit CRemoveWidgetEffect(float delay);

    void InitWidget(zu::gui::CBaseWidget* widget) override;
    void UpdateWidget(zu::gui::CBaseWidget* widget) override;

private:
    float m_StartTime = 0;
    float m_Delay;
};

// Scales the widget about its centre from a begin scale to an end scale,
// keeping it out of input meanwhile. Its numbers come from the settings
// entry of its id: begin_scale and end_scale ("x y"), time (the duration)
// and shift_time (the delay).
class CWindowShowHideBaseEffect : public zu::gui::CEffect
{
public:
    // Scales (1, 1) to (1, 1), no duration, no delay, then the entry of the
    // id when there is one.
    explicit CWindowShowHideBaseEffect(const std::wstring& id);

    // Each of the four values the entry has replaces the current one;
    // nothing for null.
    void Load(const zu::core::CSettingsGroup* entry);

    void InitWidget(zu::gui::CBaseWidget* widget) override;
    void UpdateWidget(zu::gui::CBaseWidget* widget) override;

    const zu::misc::Vector<float>& GetBeginScale() const { return m_BeginScale; }
    const zu::misc::Vector<float>& GetEndScale() const { return m_EndScale; }
    float GetDuration() const { return m_Duration; }
    float GetDelay() const { return m_Delay; }

private:
    // The saved transform scaled by s, and the offset that keeps the centre.
    void ApplyScale(zu::gui::CBaseWidget* widget, const zu::misc::Vector<float>& scale) const;

    zu::misc::Vector<float> m_BeginScale;
    zu::misc::Vector<float> m_EndScale;
    zu::misc::FloatMatrix m_Rotation;
    float m_StartTime = 0;
    float m_Duration = 0;
    float m_Delay = 0;
    zu::misc::Vector<float> m_Size;
    zu::misc::Vector<float> m_Offset;
};

// A window's entrance: the scale of the entry "show_window_effect", the
// window's colour fading in from the entry's begin_color, and a shade
// fading in behind it (the entry "shadow_window_effect") that stays while
// the window is open. Without both entries the window only scales.
class CWindowShowEffect : public CWindowShowHideBaseEffect
{
public:
    CWindowShowEffect();

    void InitWidget(zu::gui::CBaseWidget* widget) override;
};

// A window's exit: the window's shades end at once, a CDrawWindowWidget
// takes its place in the parent window and scales and fades to the entry
// "hide_window_effect" (its end_color) while the shade fades away, and is
// removed at shift_time + time. The effect itself acts for one update of the
// window at most: the parent lets go of the window right after.
class CWindowHideEffect : public CWindowShowHideBaseEffect
{
public:
    CWindowHideEffect();

    void InitWidget(zu::gui::CBaseWidget* widget) override;
    void UpdateWidget(zu::gui::CBaseWidget* widget) override;
};

// A full-screen shade under the widget, fading from one colour to another.
// At its end it dies, leaving a standing CWindowShadowEffect when asked to.
class CWindowChangeShadowEffect : public zu::gui::CEffect
{
public:
    CWindowChangeShadowEffect(const zu::graphics::Color& from, const zu::graphics::Color& to, float duration,
                              float delay, bool thenPermanent);

    void InitWidget(zu::gui::CBaseWidget* widget) override;
    void UpdateWidget(zu::gui::CBaseWidget* widget) override;
    void BeforeDraw(const zu::gui::CBaseWidget* widget, zu::graphics::CRenderer* renderer) const override;

    bool IsThenPermanent() const { return m_ThenPermanent; }

private:
    zu::graphics::Color m_From;
    zu::graphics::Color m_To;
    float m_Duration;
    float m_StartTime;
    bool m_ThenPermanent;
};

// The standing full-screen shade under an open window, in the shadow_color
// of the entry "shadow_window_effect". It has no time: it lasts until the
// window closes.
class CWindowShadowEffect : public zu::gui::CEffect
{
public:
    CWindowShadowEffect();

    void BeforeDraw(const zu::gui::CBaseWidget* widget, zu::graphics::CRenderer* renderer) const override;

    const zu::graphics::Color& GetColor() const { return m_Color; }

private:
    zu::graphics::Color m_Color;
};

// A fall from above the parent's top edge into the widget's place, then a
// bounce that dies out. The widget takes input again once the fall is over;
// the effect ends at the first zero crossing of the bounce after its time.
class CDropEffect : public zu::gui::CEffect
{
public:
    CDropEffect();

    void InitWidget(zu::gui::CBaseWidget* widget) override;
    void UpdateWidget(zu::gui::CBaseWidget* widget) override;

    // Read from "up_down_effects" (drop_time, sin_time, sin_height,
    // sin_koef) by the first drop effect made while m_DropTime is negative,
    // which marks the values as not read yet.
    static float m_DropTime;
    // Time from the end of the fall until the bounce has died out, ms.
    static float m_SinTime;
    // Bounce amplitude, pixels.
    static float m_SinHeight;
    // Bounce frequency factor.
    static float m_SinKoef;

private:
    float m_StartTime = 0;
    float m_Duration = 0;
    float m_StartY = 0;
    zu::misc::Vector<float> m_Offset;
};

// A closing window's flight up and out of the screen: the window's shades
// end, and a CDrawWindowWidget in its place rises until its bottom edge is
// 250 pixels above the parent's top edge, then goes.
class CGoUpEffect : public zu::gui::CEffect
{
public:
    CGoUpEffect();
    ~CGoUpEffect() override;

    void InitWidget(zu::gui::CBaseWidget* widget) override;

    const zu::gui::CBaseWidget::WidgetPtr& GetDrawWidget() const { return m_DrawWidget; }

    // The flight's duration, ms, read from "up_down_effects" (go_up_time) by
    // the first go-up effect made while it is negative (not read yet).
    static float m_UpTime;

private:
    zu::gui::CBaseWidget::WidgetPtr m_DrawWidget;
};

// The rise itself, on the drawing widget: eased by half a cosine wave.
class CGoUpEffectImpl : public zu::gui::CEffect
{
public:
    explicit CGoUpEffectImpl(float duration);

    void InitWidget(zu::gui::CBaseWidget* widget) override;
    void UpdateWidget(zu::gui::CBaseWidget* widget) override;

private:
    float m_StartTime = 0;
    float m_Duration;
    zu::misc::Vector<float> m_Start;
    zu::misc::Vector<float> m_End;
};

// Scales any widget about a pivot point of its own, from a begin scale to an
// end scale; the end state sits about the widget's centre. A pivot with both
// coordinates below -500 stands for the widget's bottom-right corner.
class CSimpleSceneEffect : public zu::gui::CEffect
{
public:
    CSimpleSceneEffect(float duration, const zu::misc::Vector<float>& pivot, const zu::misc::Vector<float>& beginScale,
                       const zu::misc::Vector<float>& endScale);

    void InitWidget(zu::gui::CBaseWidget* widget) override;
    void UpdateWidget(zu::gui::CBaseWidget* widget) override;

private:
    zu::misc::Vector<float> m_BeginScale;
    zu::misc::Vector<float> m_EndScale;
    zu::misc::FloatMatrix m_Rotation;
    float m_StartTime = 0;
    float m_Duration;
    zu::misc::Vector<float> m_Size;
    zu::misc::Vector<float> m_Offset;
    zu::misc::Vector<float> m_Pivot;
};

// The window effects by name, for the show_effect and hide_effect of window
// templates. They live with CRemoveWidgetEffect, which every closing effect
// and the script helpers use, so a program that uses any of those keeps them;
// naming one of them keeps them as well.
extern const zu::gui::EffectRegisterer<CWindowShowEffect> g_WindowShowEffectRegister;
extern const zu::gui::EffectRegisterer<CWindowHideEffect> g_WindowHideEffectRegister;
extern const zu::gui::EffectRegisterer<CDropEffect> g_WindowDropEffectRegister;
extern const zu::gui::EffectRegisterer<CGoUpEffect> g_WindowGoUpEffectRegister;

} // namespace game
