// Effects that move a widget: the drop with its bounce, the flight up and
// out, and the scale about a pivot that scripts ask for.
#include "game/Effects.h"

#include "game/EffectSupport.h"
#include "game/misc/Constants.h"
#include "zu/gui/TimedEffects.h"

#include <algorithm>
#include <cmath>

namespace game {

using effects::Now;
using zu::gui::CBaseWidget;
using zu::gui::CEffectSchedule;

namespace {

// The half-turn of the easing curves; the motion was tuned with this value
// rather than with pi, so it stays.
constexpr float kHalfTurn = 3.1415f;
// How far above the parent's top edge a dropping widget starts and a rising
// one ends, pixels between that line and the widget's bottom edge.
constexpr float kOffScreenHeight = 250;
// The fall's duration when the constants give none: drop_time is then still
// at its not-read marker, which is no duration.
constexpr float kDefaultDropTime = 900;
// The sine of the bounce counts as a zero crossing below this.
constexpr double kBounceRest = 0.1;

const char* const kConstantsOwner = "up_down_effects";

const zu::core::CSettingsGroup& MotionConstants()
{
    return misc::GetConstants().GetChild("up_down_effects");
}

// Rises from 0 to 1 along half a cosine wave as progress goes from 0 to 1,
// and stays at 1 beyond.
float Ease(float progress)
{
    const float angle = progress > 1 ? kHalfTurn : progress * kHalfTurn;
    return static_cast<float>((1 - std::cos(double(angle))) * 0.5);
}

} // namespace

float CDropEffect::m_DropTime = -900;
float CDropEffect::m_SinTime = 2070;
float CDropEffect::m_SinHeight = 18;
float CDropEffect::m_SinKoef = 5;
float CGoUpEffect::m_UpTime = -1;

CDropEffect::CDropEffect()
{
    if (m_DropTime >= 0)
        return;
    const zu::core::CSettingsGroup& constants = MotionConstants();
    effects::ReadNumber(constants, "drop_time", kConstantsOwner, m_DropTime);
    effects::ReadNumber(constants, "sin_time", kConstantsOwner, m_SinTime);
    effects::ReadNumber(constants, "sin_height", kConstantsOwner, m_SinHeight);
    effects::ReadNumber(constants, "sin_koef", kConstantsOwner, m_SinKoef);
}

void CDropEffect::InitWidget(CBaseWidget* widget)
{
    m_StartTime = Now();
    m_StartY = -kOffScreenHeight - widget->GetSize().y;
    m_Offset = widget->GetOffset();
    widget->AddFlags(CBaseWidget::FlagDisabled);
    m_Duration = std::max(m_DropTime < 0 ? kDefaultDropTime : m_DropTime, m_SinTime);
}

void CDropEffect::UpdateWidget(CBaseWidget* widget)
{
    const float fall = m_DropTime < 0 ? kDefaultDropTime : m_DropTime;
    const float now = Now();
    const float elapsed = now - m_StartTime;
    const float wave = m_SinKoef * kHalfTurn;
    const float phase = (elapsed - fall * 0.5f) / (fall * 0.5f + m_SinTime);
    const double sine = std::sin(double(phase * wave));
    // Past its time the effect waits for the bounce to cross zero, so the
    // snap to the place is not seen. A bounce with no span at all (no fall
    // and no bounce time) has no sine to wait for.
    if (now >= m_StartTime + m_Duration && (std::fabs(sine) < kBounceRest || !std::isfinite(sine))) {
        widget->SetOffset(m_Offset.x, m_Offset.y);
        SetDead(true);
        return;
    }
    if (now >= m_StartTime + fall)
        widget->RemFlags(CBaseWidget::FlagDisabled);
    if (fall == 0 || now < m_StartTime)
        return;
    const float bounce = std::max(phase, -1.0f);
    const float eased = Ease(elapsed / fall);
    const double damping = double(1 - bounce) * double(1 - bounce);
    const float y = static_cast<float>(double(m_StartY + (m_Offset.y - m_StartY) * eased) +
                                       double(eased) * double(m_SinHeight) * std::sin(double(bounce * wave)) *
                                           damping);
    widget->SetOffset(m_Offset.x, y);
}

CGoUpEffect::CGoUpEffect()
{
    if (m_UpTime < 0)
        effects::ReadNumber(MotionConstants(), "go_up_time", kConstantsOwner, m_UpTime);
}

CGoUpEffect::~CGoUpEffect() = default;

void CGoUpEffect::InitWidget(CBaseWidget* widget)
{
    const boost::intrusive_ptr<CDrawWindowWidget> drawing = effects::HandOverClosingWindow(widget);
    if (!drawing)
        return;
    m_DrawWidget = drawing;
    drawing->AddEffect(new CRemoveWidgetEffect(m_UpTime));
    drawing->AddEffect(new CGoUpEffectImpl(m_UpTime));
}

CGoUpEffectImpl::CGoUpEffectImpl(float duration) : m_Duration(duration) {}

void CGoUpEffectImpl::InitWidget(CBaseWidget* widget)
{
    m_StartTime = Now();
    m_Start = widget->GetOffset();
    m_End = zu::misc::Vector<float>(m_Start.x, -kOffScreenHeight - widget->GetSize().y);
    widget->AddFlags(CBaseWidget::FlagDisabled);
}

void CGoUpEffectImpl::UpdateWidget(CBaseWidget* widget)
{
    const float now = Now();
    if (now >= m_StartTime + m_Duration) {
        widget->SetOffset(m_End.x, m_End.y);
        SetDead(true);
        return;
    }
    if (m_Duration == 0 || now < m_StartTime)
        return;
    widget->SetOffset(m_Start.x, m_Start.y + (m_End.y - m_Start.y) * Ease((now - m_StartTime) / m_Duration));
}

CSimpleSceneEffect::CSimpleSceneEffect(float duration, const zu::misc::Vector<float>& pivot,
                                       const zu::misc::Vector<float>& beginScale,
                                       const zu::misc::Vector<float>& endScale)
    : m_BeginScale(beginScale)
    , m_EndScale(endScale)
    , m_Rotation(zu::misc::MatrixIdentity())
    , m_Duration(duration)
    , m_Pivot(pivot)
{
}

void CSimpleSceneEffect::InitWidget(CBaseWidget* widget)
{
    m_Rotation = widget->GetRotation();
    m_Size = widget->GetSize();
    m_Offset = widget->GetOffset();
    m_StartTime = Now();
    // Far off to the top left: a script's way of naming the bottom-right corner.
    if (m_Pivot.x < -500 && m_Pivot.y < -500)
        m_Pivot = m_Size;
    m_Pivot = m_Pivot - m_Size * 0.5f;
    widget->AddFlags(CBaseWidget::FlagDisabled);
    UpdateWidget(widget);
}

void CSimpleSceneEffect::UpdateWidget(CBaseWidget* widget)
{
    const zu::misc::Vector<float> half = m_Size * 0.5f;
    float progress = 0;
    switch (CEffectSchedule::PhaseAt(Now(), m_StartTime, m_Duration, progress)) {
    case CEffectSchedule::Finished:
        widget->SetRotation(m_Rotation * zu::misc::MatrixScale(m_EndScale.x, m_EndScale.y));
        widget->SetOffset(m_Offset.x + (1 - m_EndScale.x) * half.x, m_Offset.y + (1 - m_EndScale.y) * half.y);
        widget->RemFlags(CBaseWidget::FlagDisabled);
        SetDead(true);
        break;
    case CEffectSchedule::Running: {
        const zu::misc::Vector<float> scale = m_BeginScale + (m_EndScale - m_BeginScale) * progress;
        widget->SetOffset((m_Offset.x - m_Pivot.x) * scale.x + m_Pivot.x + (1 - scale.x) * half.x,
                          (m_Offset.y - m_Pivot.y) * scale.y + m_Pivot.y + (1 - scale.y) * half.y);
        widget->SetRotation(m_Rotation * zu::misc::MatrixScale(scale.x, scale.y));
        break;
    }
    case CEffectSchedule::Waiting:
        break;
    }
}

} // namespace game
