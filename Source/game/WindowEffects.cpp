// The scaling entrance and exit of windows.
#include "game/Effects.h"

#include "game/EffectSupport.h"
#include "zu/gui/TimedEffects.h"
#include "zu/misc/unicode.h"

namespace game {

using effects::Now;
using zu::gui::CBaseWidget;
using zu::gui::CEffectSchedule;

CWindowShowHideBaseEffect::CWindowShowHideBaseEffect(const std::wstring& id)
    : m_BeginScale(1, 1), m_EndScale(1, 1), m_Rotation(zu::misc::MatrixIdentity())
{
    // The lookup takes a narrow string, hence the conversion to UTF-8. An id without an entry
    // gives null, which Load accepts: the scales then stay 1 and 1 and the window keeps its size.
    Load(effects::FindEntry(zu::misc::WStringToUTF8(id).c_str()));
}

void CWindowShowHideBaseEffect::Load(const zu::core::CSettingsGroup* entry)
{
    if (!entry)
        return;
    // A scale that the entry leaves out keeps the constructor's 1, so an entry may give just one
    // end of the animation.
    if (entry->IsValue("begin_scale"))
        m_BeginScale = effects::ReadScale(*entry, "begin_scale");
    if (entry->IsValue("end_scale"))
        m_EndScale = effects::ReadScale(*entry, "end_scale");
    const std::string& id = entry->GetValue("id");
    effects::ReadNumber(*entry, "time", id.c_str(), m_Duration);
    effects::ReadNumber(*entry, "shift_time", id.c_str(), m_Delay);
}

void CWindowShowHideBaseEffect::InitWidget(CBaseWidget* widget)
{
    // The window's own placement is the base for every later frame. ApplyScale works from these
    // copies and not from the widget's current values, so the scales of successive frames do not
    // pile up.
    m_Rotation = widget->GetRotation();
    m_Size = widget->GetSize();
    m_Offset = widget->GetOffset();
    m_StartTime = Now() + m_Delay;
    // The window is disabled until the Finished branch of UpdateWidget removes the flag.
    widget->AddFlags(CBaseWidget::FlagDisabled);
}

void CWindowShowHideBaseEffect::UpdateWidget(CBaseWidget* widget)
{
    float progress = 0;
    switch (CEffectSchedule::PhaseAt(Now(), m_StartTime, m_Duration, progress)) {
    case CEffectSchedule::Finished:
        // The end scale is set outright, because a late frame can step past the end without ever
        // having drawn full progress.
        ApplyScale(widget, m_EndScale);
        widget->RemFlags(CBaseWidget::FlagDisabled);
        SetDead(true);
        break;
    case CEffectSchedule::Running:
        // Linear blend: from 0.5 to 1 at progress 0.4 the scale is 0.5 + 0.5 * 0.4 = 0.7.
        ApplyScale(widget, m_BeginScale + (m_EndScale - m_BeginScale) * progress);
        break;
    case CEffectSchedule::Waiting:
        break;
    }
}

void CWindowShowHideBaseEffect::ApplyScale(CBaseWidget* widget, const zu::misc::Vector<float>& scale) const
{
    // Half of the lost size goes into the offset, so the window shrinks and grows about its
    // centre. A width of 200 at scale 0.5 draws 100 wide and moves right by 50.
    widget->SetOffset(m_Offset.x + (1 - scale.x) * m_Size.x * 0.5f, m_Offset.y + (1 - scale.y) * m_Size.y * 0.5f);
    widget->SetRotation(m_Rotation * zu::misc::MatrixScale(scale.x, scale.y));
}

CWindowShowEffect::CWindowShowEffect() : CWindowShowHideBaseEffect(L"show_window_effect") {}

void CWindowShowEffect::InitWidget(CBaseWidget* widget)
{
    CWindowShowHideBaseEffect::InitWidget(widget);
    const zu::core::CSettingsGroup* shadow = effects::FindEntry("shadow_window_effect");
    const zu::core::CSettingsGroup* show = effects::FindEntry("show_window_effect");
    if (!shadow || !show)
        return;
    // The fades take the time and shift_time this effect read from the same entry.
    const float duration = GetDuration();
    const float delay = GetDelay();
    widget->AddEffect(new CWindowChangeShadowEffect(effects::ReadColor(*shadow, "no_shadow_color"),
                                                    effects::ReadColor(*shadow, "shadow_color"), duration, delay,
                                                    true));
    // The window's colour has to be read before begin_color replaces it, since it is what the fade
    // ends on.
    const zu::graphics::Color own = widget->GetColor();
    widget->SetColor(effects::ReadColor(*show, "begin_color"));
    widget->AddEffect(new CColorChangeEffect(own, duration, delay));
}

CWindowHideEffect::CWindowHideEffect() : CWindowShowHideBaseEffect(L"hide_window_effect") {}

void CWindowHideEffect::InitWidget(CBaseWidget* widget)
{
    CWindowShowHideBaseEffect::InitWidget(widget);
    const boost::intrusive_ptr<CDrawWindowWidget> drawing = effects::HandOverClosingWindow(widget);
    if (!drawing)
        return;
    const zu::core::CSettingsGroup* shadow = effects::FindEntry("shadow_window_effect");
    const zu::core::CSettingsGroup* hide = effects::FindEntry("hide_window_effect");
    // Without them the drawing widget stays, showing the window as it was.
    if (!shadow || !hide)
        return;
    const float duration = GetDuration();
    const float delay = GetDelay();
    drawing->AddEffect(new CWindowChangeShadowEffect(effects::ReadColor(*shadow, "shadow_color"),
                                                     effects::ReadColor(*shadow, "no_shadow_color"), duration, delay,
                                                     false));
    // The base effect, not another CWindowHideEffect: that one would hand the window over again
    // and die after one update.
    drawing->AddEffect(new CWindowShowHideBaseEffect(L"hide_window_effect"));
    // Delay plus duration is when the scaling and the fades end, so the drawing widget is kept
    // until then.
    drawing->AddEffect(new CRemoveWidgetEffect(duration + delay));
    drawing->AddEffect(new CColorChangeEffect(effects::ReadColor(*hide, "end_color"), duration, delay));
}

void CWindowHideEffect::UpdateWidget(CBaseWidget* widget)
{
    CWindowShowHideBaseEffect::UpdateWidget(widget);
    // One update is enough here, as the animation runs in the effects given to the drawing widget.
    SetDead(true);
}

} // namespace game
