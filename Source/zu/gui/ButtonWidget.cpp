/*
 * Runs a push button whose looks are equal frames cut side by side from one texture, with an
 * optional label. The mouse handlers change m_State, steer one timer and report to the parent
 * widget through SendAction; DoUpdate then turns the timer's time into picture alpha and label
 * colour. While the button is enabled, m_FadeFrom and m_FadeTo name the looks being blended: the
 * full fade time shows the first, zero shows the second, and the timer's K of 1 or -1 picks the
 * direction. SetImages leaves its pictures hidden, so it has to be followed by FadeImages, as the
 * constructor and Load do.
 */
#include "zu/gui/ButtonWidget.h"

#include "zu/core/TimeManager.h"
#include "zu/graphics/Surface.h"
#include "zu/graphics/Texture.h"
#include "zu/gui/Cursor.h"
#include "zu/gui/Sound.h"
#include "zu/gui/WidgetSettings.h"

#include <algorithm>

namespace zu::gui {

namespace {

constexpr int kAllAnchors = CWidget::AnchorLeft | CWidget::AnchorRight | CWidget::AnchorTop | CWidget::AnchorBottom;

const zu::graphics::Color kWhite(255, 255, 255, 255);

// Drops the fraction first, then limits to 0..255: 300.7 gives 255, -4.2 gives 0.
int16_t ClampChannel(float value)
{
    return int16_t(std::min(std::max(zu::misc::TruncateToInt(value), 0), 255));
}

} // namespace

// The forced broadcast bits let the button hear moves and releases that happen outside it; without
// them it could not notice the mouse leaving, or a press released elsewhere.
CButtonWidget::CButtonWidget(const zu::graphics::CImage& image, const boost::intrusive_ptr<CLabelWidget>& label,
                             const IdString& id, uint32_t layer, int broadcastMask)
    : CWidget(id, layer, broadcastMask | BroadcastOnMouseMove | BroadcastOnMouseUp)
    , m_Label(label)
    , m_FadeTimer(zu::core::g_TimeManager::Instance().AttachTimer(nullptr))
{
    std::fill(std::begin(m_LabelColors), std::end(m_LabelColors), kWhite);
    // The button takes the larger of label and frame in each direction: an 80x40 label with a
    // 400x30 texture gives 100x40.
    zu::misc::Vector<float> size = m_Label ? m_Label->GetSize() : zu::misc::Vector<float>(0, 0);
    if (SetImages(image)) {
        const zu::graphics::CTexture* texture = image.GetTexture();
        size.x = std::max(size.x, float(texture->GetWidth()) * 0.25f);
        size.y = std::max(size.y, float(texture->GetHeight()));
    }
    // Attached after the pictures, so within the same layer the text stands in front of them.
    AddWidget(m_Label);
    SetSize(size.x, size.y);
    FadeImages(StateNormal, StateOver);
}

// Starts without pictures, label or size; Load can supply them later. The cast gives the null
// pointer the texture type, so that the image constructor is chosen by it.
CButtonWidget::CButtonWidget()
    : CButtonWidget(zu::graphics::CImage(static_cast<const zu::graphics::CTexture*>(nullptr)), nullptr, IdString(), 0,
                    0)
{
}

// Replaces the state pictures with new ones cut from the image. Without a texture it returns false
// before touching anything, so the earlier pictures stay.
bool CButtonWidget::SetImages(const zu::graphics::CImage& image)
{
    const zu::graphics::CTexture* texture = image.GetTexture();
    if (!texture)
        return false;
    // The texture's place in its surface, in surface pixels; one quarter of
    // its width per state.
    const zu::graphics::UVRect& uv = texture->GetSurfaceRect();
    const zu::graphics::CSurface* surface = texture->GetSurface();
    const float surfaceWidth = surface ? float(surface->GetWidth()) : 0.0f;
    const float surfaceHeight = surface ? float(surface->GetHeight()) : 0.0f;
    // For a surface 512 wide with u1 = 0.25 and u2 = 0.75, the texture is 256 wide and starts at x
    // = 128, so each frame is 64 wide and state 2 is cut from x = 256. Without a surface these
    // values come out as 0.
    const int quarter = zu::misc::TruncateToInt((uv.u2 - uv.u1) * surfaceWidth * 0.25f);
    const int x = zu::misc::TruncateToInt(uv.u1 * surfaceWidth);
    const int y = zu::misc::TruncateToInt(uv.v1 * surfaceHeight);
    const int height = zu::misc::TruncateToInt((uv.v2 - uv.v1) * surfaceHeight);

    // Pictures of an earlier image leave with it.
    for (const boost::intrusive_ptr<CImageWidget>& old : m_Images)
        if (old)
            RemoveWidget(old.get());
    for (int state = 0; state < kStateCount; ++state) {
        const boost::intrusive_ptr<CImageWidget> picture(new CImageWidget(image, IdString(), 0, 0));
        picture->SetSize(GetSize().x, GetSize().y);
        picture->SetAnchors(kAllAnchors);
        zu::graphics::CImage& cut = picture->GetImage();
        cut.SetSourceRect(zu::misc::Rect<int>(x + state * quarter, y, quarter, height));
        cut.SetFlags(cut.GetFlags() | zu::graphics::CImage::FlagBoxImage | zu::graphics::CImage::FlagIntDest);
        picture->AddFlags(FlagHidden);
        m_Images[state] = picture;
    }
    // Added disabled first: within their layer the normal picture stands in front.
    for (int state = kStateCount - 1; state >= 0; --state)
        AddWidget(m_Images[state]);
    return true;
}

void CButtonWidget::SetText(const std::wstring& text)
{
    if (m_Label)
        m_Label->SetText(text);
}

std::wstring CButtonWidget::GetText() const
{
    return m_Label ? std::wstring(m_Label->GetText()) : std::wstring();
}

// Does nothing when the target state is already set. Disabling bypasses the fade and shows the
// disabled picture and label colour at once.
void CButtonWidget::DisableButton(bool disable)
{
    const States target = disable ? StateDisabled : StateNormal;
    if (m_State == target)
        return;
    m_State = target;
    if (!disable) {
        FadeImages(StateNormal, StateNormal);
        return;
    }
    // Equal ends make DoUpdate return early; otherwise its next turn would overwrite the disabled
    // label colour set below.
    m_FadeFrom = m_FadeTo;
    for (int state = 0; state < kStateCount; ++state)
        if (m_Images[state]) {
            if (state == StateDisabled)
                m_Images[state]->RemFlags(FlagHidden);
            else
                m_Images[state]->AddFlags(FlagHidden);
        }
    if (m_Label)
        m_Label->SetColor(m_LabelColors[StateDisabled]);
}

// Chooses the two looks to blend, hides the others and sends the timer toward the second. The
// timer's time is not reset: after a finished hover fade it stands at 0, so a press shows the
// pressed picture at the next update.
void CButtonWidget::FadeImages(States from, States to)
{
    m_FadeFrom = from;
    m_FadeTo = to;
    m_FadeTimer.Get()->SetK(-1);
    for (int state = 0; state < kStateCount; ++state) {
        if (!m_Images[state])
            continue;
        SetAlpha(*m_Images[state], 255);
        if (state == from || state == to)
            m_Images[state]->RemFlags(FlagHidden);
        else
            m_Images[state]->AddFlags(FlagHidden);
    }
    if (m_Label)
        m_Label->SetColor(m_LabelColors[from]);
}

void CButtonWidget::SetAlpha(CImageWidget& image, int alpha)
{
    zu::graphics::Color colour = image.GetColor();
    colour.a = int16_t(alpha);
    image.SetColor(colour);
}

void CButtonWidget::SetSize(float width, float height)
{
    CWidget::SetSize(width, height);
    // With both steps at 0 there is no snapping. m_Snapping stops the nested SetSize below from
    // snapping again and recursing.
    if ((m_TileStepX == 0 && m_TileStepY == 0) || !m_Images[StateNormal] || m_Snapping)
        return;
    zu::misc::Vector<float> snapped;
    if (!SnapToTileSteps(m_Images[StateNormal]->GetImage(), GetSize(), m_TileStepX, m_TileStepY, snapped))
        return;
    m_Snapping = true;
    SetSize(snapped.x, snapped.y);
    m_Snapping = false;
}

// Computed from label and texture, not from the current size; the texture's width holds the frames
// of all states, hence the quarter.
zu::misc::Vector<float> CButtonWidget::GetPreferredSize() const
{
    zu::misc::Vector<float> size = m_Label ? m_Label->GetPreferredSize() : zu::misc::Vector<float>(0, 0);
    if (m_Images[StateNormal]) {
        const zu::misc::Vector<int> frame = m_Images[StateNormal]->GetImage().GetTextureSize();
        size.x = std::max(size.x, float(frame.x) * 0.25f);
        size.y = std::max(size.y, float(frame.y));
    }
    return size;
}

// A button without a parent widget drops the action silently.
void CButtonWidget::SendAction(const char* action)
{
    if (CBaseWidget* parent = GetParentWidget())
        parent->OnChildAction(action, this);
}

bool CButtonWidget::OnMouseMove(const zu::misc::Vector<int>& position, int keyboardState, bool broadcast)
{
    CWidget::OnMouseMove(position, keyboardState, broadcast);
    if (m_State == StateDisabled)
        return false;
    // The position is relative to the button and the far edges are excluded: a width of 100.7
    // accepts x from 0 to 99.
    const bool outside = position.x < 0 || position.x >= zu::misc::TruncateToInt(GetSize().x) || position.y < 0 ||
                         position.y >= zu::misc::TruncateToInt(GetSize().y);
    if (broadcast && outside) {
        // A pressed button stays pressed when the mouse leaves, so coming back and releasing
        // inside still counts as a press.
        if (m_State != StatePressed) {
            const bool wasOver = m_State == StateOver;
            if (wasOver)
                SendAction("lost_over");
            m_State = StateNormal;
        }
        // Runs the same fade backwards from wherever it stands, so leaving halfway through a hover
        // does not jump.
        m_FadeTimer.Get()->SetK(1);
        return false;
    }
    g_Cursor::Instance()->SetCursor(CCursor::CursorHand);
    m_FadeTimer.Get()->SetK(-1);
    // Further moves over the button stop here, so the sound and the "overed" action come once per
    // entry.
    if (m_State == StateOver || m_State == StatePressed)
        return true;
    PlaySound(m_SoundOnOver);
    m_State = StateOver;
    SendAction("overed");
    return true;
}

bool CButtonWidget::OnMouseDown(const zu::misc::Vector<int>& position, MouseButtons button, int keyboardState,
                                bool broadcast)
{
    CWidget::OnMouseDown(position, button, keyboardState, broadcast);
    // A broadcast press may lie outside the button, so only one sent to it directly counts. The
    // button argument is not checked: each mouse button presses.
    if (m_State == StateDisabled || broadcast)
        return false;
    m_State = StatePressed;
    FadeImages(StateOver, StatePressed);
    return true;
}

bool CButtonWidget::OnMouseUp(const zu::misc::Vector<int>& position, MouseButtons button, int keyboardState,
                              bool broadcast)
{
    CWidget::OnMouseUp(position, button, keyboardState, broadcast);
    const bool inside = IsInside(position);
    if (m_State == StateDisabled) {
        if (inside)
            PlaySound(m_SoundOnDisabledPress);
        return false;
    }
    const States before = m_State;
    if (before == StatePressed)
        FadeImages(StateNormal, StateOver);
    // Stored before OnButtonPressed, so a handler of "pressed" that disables the button is not
    // overwritten. It also means a second call for the same release no longer finds StatePressed
    // and cannot press twice.
    m_State = inside ? StateOver : StateNormal;
    if (inside && before == StatePressed)
        OnButtonPressed();
    return !broadcast;
}

// Drops the press without sending "pressed"; a release that follows finds StateNormal and triggers
// nothing.
void CButtonWidget::CancelPress()
{
    if (m_State == StatePressed) {
        FadeImages(StateNormal, StateOver);
        m_State = StateNormal;
    }
    CWidget::CancelPress();
}

// Counts as another press, so the release after it sends "pressed" again.
bool CButtonWidget::OnDoubleClick(const zu::misc::Vector<int>& position, int keyboardState, bool broadcast)
{
    return OnMouseDown(position, LeftButton, keyboardState, broadcast);
}

void CButtonWidget::OnButtonPressed()
{
    PlaySound(m_SoundOnPress);
    SendAction("pressed");
}

// Look, sounds and colours come from the button template, while the text and the disabled flag
// come from the node itself.
void CButtonWidget::Load(const zu::core::CSettingsGroup& node, const zu::core::CSettingsGroup& templates)
{
    const zu::core::CSettingsGroup& look = GetTemplate(node, templates, "button_template");
    ReadNumber(look, "tile_step_x", m_TileStepX);
    ReadNumber(look, "tile_step_y", m_TileStepY);
    ReadNumber(look, "image_fade_time", m_FadeTime);
    ReadId(look, "sound_on_press", m_SoundOnPress);
    ReadId(look, "sound_on_over", m_SoundOnOver);
    ReadId(look, "sound_on_disabled_press", m_SoundOnDisabledPress);
    IdString texture;
    ReadId(look, "image", texture);
    SetImages(zu::graphics::CImage(texture));

    if (!look.GetValue("label_template").empty()) {
        // The label finds its own "label_template" in the button template.
        const boost::intrusive_ptr<CLabelWidget> label(new CLabelWidget());
        label->Load(look, templates);
        label->SetAnchors(kAllAnchors);
        std::wstring text;
        node.GetValue("text", text);
        label->SetText(text);
        label->ResizeToFitText(true);
        if (m_Label)
            RemoveWidget(m_Label.get());
        m_Label = label;
    }

    // Needs the pictures and the fitted label from above, since both enter the preferred size.
    const zu::misc::Vector<float> preferred = GetPreferredSize();
    SetSize(preferred.x, preferred.y);
    if (m_Label) {
        m_Label->SetSize(GetSize().x, GetSize().y);
        AddWidget(m_Label);
    }
    look.GetValue("color_normal", m_LabelColors[StateNormal]);
    look.GetValue("color_over", m_LabelColors[StateOver]);
    look.GetValue("color_pressed", m_LabelColors[StatePressed]);
    look.GetValue("color_disabled", m_LabelColors[StateDisabled]);
    FadeImages(StateNormal, StateOver);
    // FadeImages has just sent the timer toward the over look; this turns it back to normal, so
    // the button does not light up without a mouse.
    m_FadeTimer.Get()->SetK(1);
    DisableButton(node.GetValue("disabled") == "true");
    CWidget::Load(node, templates);
}

void CButtonWidget::DoUpdate()
{
    CWidget::DoUpdate();
    const boost::intrusive_ptr<CImageWidget>& from = m_Images[m_FadeFrom];
    const boost::intrusive_ptr<CImageWidget>& to = m_Images[m_FadeTo];
    if (m_FadeFrom == m_FadeTo || !from || !to)
        return;
    zu::core::CTimer& timer = *m_FadeTimer.Get();
    int alpha;
    zu::graphics::Color labelColour;
    // Without a fade time the look switches at once by the timer's direction, which also avoids
    // dividing by zero below.
    if (m_FadeTime == 0) {
        const bool towardTo = timer.GetK() < 0;
        alpha = towardTo ? 0 : 255;
        labelColour = m_LabelColors[towardTo ? m_FadeTo : m_FadeFrom];
    } else {
        // The timer runs on past either end between frames; it is held there.
        float time = float(timer.GetTime());
        if (time < 0)
            time = 0;
        else if (time > m_FadeTime)
            time = float(zu::misc::TruncateToInt(m_FadeTime));
        // Written back so that a reversal takes effect immediately: a timer left to fall to -5000
        // would have to climb all the way back before the fade moved.
        timer.SetTime(zu::misc::TruncateToInt(time));
        const float progress = time / m_FadeTime;
        // With a fade time of 200 and a time of 50, progress is 0.25 and alpha is 63; a label
        // channel going from 255 to 55 becomes 255 - 200 * 0.75 = 105.
        alpha = std::min(std::max(zu::misc::TruncateToInt(255 * progress), 0), 255);
        const zu::graphics::Color& start = m_LabelColors[m_FadeFrom];
        const zu::graphics::Color& end = m_LabelColors[m_FadeTo];
        const auto mix = [&](int16_t a, int16_t b) { return ClampChannel(a + (b - a) * (1 - progress)); };
        labelColour = zu::graphics::Color(mix(start.r, end.r), mix(start.g, end.g), mix(start.b, end.b),
                                          mix(start.a, end.a));
    }
    SetAlpha(*from, alpha);
    // The second picture stays fully opaque beneath the fading first one, since fading both would
    // let the background show through midway. It is made transparent only when the first covers it
    // at alpha 255.
    SetAlpha(*to, from->GetColor().a == 255 ? 0 : 255);
    if (m_Label)
        m_Label->SetColor(labelColour);
}

} // namespace zu::gui
