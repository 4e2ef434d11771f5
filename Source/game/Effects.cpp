// The small effects the window effects build on (colour fade, timed removal,
// the two shades), what the effects share, and the registration of the
// window effects by name.
#include "game/Effects.h"

#include "game/EffectSupport.h"
#include "zu/core/SettingsConverter.h"
#include "zu/core/TimeManager.h"
#include "zu/diag/Log.h"
#include "zu/graphics/Renderer.h"
#include "zu/gui/ApplicationLink.h"
#include "zu/gui/BaseWindow.h"
#include "zu/gui/TimedEffects.h"
#include "zu/misc/ParseNumber.h"
#include "zu/misc/Poly.h"

#include <cmath>

namespace game {

namespace effects {

namespace {

const char* const kLogChannel = "app";

// One NaN or infinity among the nine elements is enough to fail; FillSourceArea recognises a
// matrix without a usable inverse by it.
bool IsFinite(const zu::misc::FloatMatrix& m)
{
    for (const float value : {m.m0, m.m1, m.m2, m.m3, m.m4, m.m5, m.m6, m.m7, m.m8})
        if (!std::isfinite(value))
            return false;
    return true;
}

} // namespace

float Now()
{
    return static_cast<float>(zu::core::g_TimeManager::Instance().GetTime());
}

const zu::core::CSettingsGroup& SettingsRoot()
{
    const zu::gui::CApplicationLink* application = zu::gui::GetApplicationLink();
    return application ? application->GetSettings() : zu::core::g_EmptyGroup;
}

const zu::core::CSettingsGroup* FindEntry(const char* id)
{
    return SettingsRoot().GetChild("Effects").GetChildByAttributeRef("gui_effect", "id", id, true);
}

void ReadNumber(const zu::core::CSettingsGroup& group, const char* key, const char* owner, float& value)
{
    if (!group.IsValue(key))
        return;
    const std::string& text = group.GetValue(key);
    if (text.empty()) {
        value = 0;
        return;
    }
    // A time that is no finite number would leave a window disabled for good
    // or its transform full of NaNs: the value stays as it was.
    float read = 0;
    if (zu::misc::ParseExactNumber(text, read) && std::isfinite(read))
        value = read;
    else
        zu::diag::g_Log::Instance().LogA(kLogChannel, zu::diag::LogWarning, "%s: %s \"%s\" is no number, ignored",
                                         owner, key, text.c_str());
}

zu::misc::Vector<float> ReadScale(const zu::core::CSettingsGroup& entry, const char* key)
{
    // The zeros stand in for what cannot be read: "1.5" alone gives (1.5, 0).
    float scale[2] = {0, 0};
    zu::misc::ScanNumbers(entry.GetValue(key), scale, 2);
    return zu::misc::Vector<float>(scale[0], scale[1]);
}

zu::graphics::Color ReadColor(const zu::core::CSettingsGroup& entry, const char* key)
{
    return zu::core::CSettingsConverter<zu::graphics::Color>::ConvertFrom(entry.GetValue(key));
}

void FillSourceArea(zu::graphics::CRenderer* renderer, const zu::graphics::Color& colour)
{
    // Applied on top of the current matrix, the inverse cancels it, so the rectangle below is in
    // source coordinates: under a scale of 2 the inverse halves, and a width of 1024 still covers
    // 1024. The push and pop keep this from whatever is drawn next.
    const zu::misc::FloatMatrix inverse = zu::misc::MatrixInvert(renderer->GetMatrix());
    if (!IsFinite(inverse))
        return;
    const zu::misc::Vector<int> source = renderer->GetSourceResolution();
    renderer->PushState();
    renderer->ApplyMatrix(inverse);
    renderer->RenderFilledPoly4(
        zu::misc::Poly4FromRect(zu::misc::Rect<float>(0, 0, float(source.x), float(source.y))), colour);
    renderer->PopState();
}

boost::intrusive_ptr<CDrawWindowWidget> HandOverClosingWindow(zu::gui::CBaseWidget* widget)
{
    // Marking them dead works at once: both shades test IsDead before drawing, and a fading one
    // also tests it before adding its standing successor.
    for (zu::gui::CBaseWidget::EffectIterator it = widget->GetEffects(); !it.IsEnd(); it.Next()) {
        zu::gui::CEffect* const effect = it.Get().get();
        if (dynamic_cast<CWindowShadowEffect*>(effect) || dynamic_cast<CWindowChangeShadowEffect*>(effect))
            effect->SetDead(true);
    }
    // Comes before the window test, so a widget for which null is returned has lost its dead flag
    // and its shades too.
    widget->RemFlags(zu::gui::CBaseWidget::FlagDead);
    zu::gui::CBaseWindow* const window = dynamic_cast<zu::gui::CBaseWindow*>(widget);
    if (!window || !window->GetParentWindow())
        return nullptr;
    zu::gui::CBaseWindow* const parent = window->GetParentWindow();
    // From here on the window's own offset is (0, 0); its former place has to be read from the
    // drawing widget.
    const boost::intrusive_ptr<CDrawWindowWidget> drawing(new CDrawWindowWidget(window));
    parent->AddWidget(drawing);
    return drawing;
}

} // namespace effects

using effects::Now;
using zu::gui::CEffectSchedule;

CColorChangeEffect::CColorChangeEffect(const zu::graphics::Color& target, float duration, float delay)
    : m_Target(target), m_Start(0, 0, 0, 0), m_StartTime(delay), m_Duration(duration)
{
}

void CColorChangeEffect::InitWidget(zu::gui::CBaseWidget* widget)
{
    // The start colour is taken when the effect is added, not when the delay ends, so a colour set
    // during the delay is overwritten once the fade runs.
    m_Start = widget->GetColor();
    // Until now the member held the delay. With a delay of 200, adding at 5000 gives a start of
    // 5200; a second call would add the clock again.
    m_StartTime += Now();
}

void CColorChangeEffect::UpdateWidget(zu::gui::CBaseWidget* widget)
{
    float progress = 0;
    switch (CEffectSchedule::PhaseAt(Now(), m_StartTime, m_Duration, progress)) {
    case CEffectSchedule::Finished:
        // Sets the target itself, since a long frame may pass the end without a last running step
        // near it.
        widget->SetColor(m_Target);
        SetDead(true);
        break;
    case CEffectSchedule::Running:
        widget->SetColor(zu::gui::BlendColor(m_Start, m_Target, progress));
        break;
    case CEffectSchedule::Waiting:
        break;
    }
}

CRemoveWidgetEffect::CRemoveWidgetEffect(float delay) : m_Delay(delay) {}

void CRemoveWidgetEffect::InitWidget(zu::gui::CBaseWidget*)
{
    m_StartTime = Now();
}

void CRemoveWidgetEffect::UpdateWidget(zu::gui::CBaseWidget* widget)
{
    // Added at 2000 with a delay of 500, the widget is left alone before 2500 and marked by the
    // first update from then on.
    if (Now() < m_StartTime + m_Delay)
        return;
    widget->AddFlags(zu::gui::CBaseWidget::FlagDead);
    SetDead(true);
}

CWindowChangeShadowEffect::CWindowChangeShadowEffect(const zu::graphics::Color& from, const zu::graphics::Color& to,
                                                     float duration, float delay, bool thenPermanent)
    : m_From(from), m_To(to), m_Duration(duration), m_StartTime(delay), m_ThenPermanent(thenPermanent)
{
}

void CWindowChangeShadowEffect::InitWidget(zu::gui::CBaseWidget*)
{
    m_StartTime += Now();
}

void CWindowChangeShadowEffect::UpdateWidget(zu::gui::CBaseWidget* widget)
{
    // A shade that a closing effect ended in this same pass leaves nothing.
    if (IsDead() || Now() < m_StartTime + m_Duration)
        return;
    SetDead(true);
    // The standing shade reads its colour from the settings, not from m_To, so the two must match
    // or the shade jumps here.
    if (m_ThenPermanent)
        widget->AddEffect(new CWindowShadowEffect());
}

void CWindowChangeShadowEffect::BeforeDraw(const zu::gui::CBaseWidget*, zu::graphics::CRenderer* renderer) const
{
    const float now = Now();
    // A duration of 0 has to leave here, before the division below.
    if (IsDead() || m_Duration == 0 || now < m_StartTime)
        return;
    // The time is capped because a frame may be drawn after the end but before the update that
    // ends the effect. With a start of 5200 and a duration of 400, 5300 gives 100 / 400 = 0.25.
    const float progress = (std::min(now, m_StartTime + m_Duration) - m_StartTime) / m_Duration;
    effects::FillSourceArea(renderer, zu::gui::BlendColor(m_From, m_To, progress));
}

CWindowShadowEffect::CWindowShadowEffect()
{
    const zu::core::CSettingsGroup* entry = effects::FindEntry("shadow_window_effect");
    // A missing entry becomes the empty group, which reads as (0, 0, 0, 0), so absent settings
    // need no special case when drawing.
    m_Color = effects::ReadColor(entry ? *entry : zu::core::g_EmptyGroup, "shadow_color");
}

void CWindowShadowEffect::BeforeDraw(const zu::gui::CBaseWidget*, zu::graphics::CRenderer* renderer) const
{
    if (!IsDead())
        effects::FillSourceArea(renderer, m_Color);
}

// A const object at namespace scope is normally local to its source file; the extern declarations
// in Effects.h let other files name these. The strings must match the names in the window
// templates.
const zu::gui::EffectRegisterer<CWindowShowEffect> g_WindowShowEffectRegister(L"show_window_effect");
const zu::gui::EffectRegisterer<CWindowHideEffect> g_WindowHideEffectRegister(L"hide_window_effect");
const zu::gui::EffectRegisterer<CDropEffect> g_WindowDropEffectRegister(L"drop_window_effect");
const zu::gui::EffectRegisterer<CGoUpEffect> g_WindowGoUpEffectRegister(L"go_up_window_effect");

} // namespace game
