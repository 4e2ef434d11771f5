/*
 * A horizontal slider keeps a value from 0 to 1 and shows it by the place of a thumb image over a
 * track image. Pointer positions go through ValueAt to SetValue, which clamps the value, calls
 * PlaceThumb and, when asked, tells the parent. ValueAt and PlaceThumb are inverses built on the
 * same insets and thumb width, so they must change together. A drag lives in m_Dragging from a
 * press on the thumb until the release or CancelPress.
 */
#include "zu/gui/SliderWidget.h"

#include "zu/gui/Sound.h"
#include "zu/gui/WidgetParts.h"
#include "zu/gui/WidgetSettings.h"

#include <algorithm>

namespace zu::gui {

namespace {

constexpr int kAllAnchors = CWidget::AnchorLeft | CWidget::AnchorRight | CWidget::AnchorTop | CWidget::AnchorBottom;

} // namespace

CSliderWidget::CSliderWidget(const zu::graphics::CImage& slider, const zu::graphics::CImage& thumb,
                             const IdString& id, uint32_t layer, int broadcastMask)
    : CWidget(id, layer, broadcastMask | BroadcastOnMouseMove | BroadcastOnMouseUp)
    , m_Thumb(MakeImagePart(thumb))
    , m_Track(MakeImagePart(slider))
{
    AddParts();
    // AddParts leaves the thumb at x 0, so it is moved to its value afterwards.
    PlaceThumb();
}

CSliderWidget::CSliderWidget() : CSliderWidget(NoImage(), NoImage(), IdString(), 0, 0) {}

void CSliderWidget::AddParts()
{
    m_Track->SetAnchors(kAllAnchors);
    const zu::misc::Vector<float> track = TextureSize(m_Track->GetImage());
    SetSize(track.x, track.y);
    // Read back because SetSize ignores the height it is given and takes the taller of the two
    // images. With a track 10 high and a thumb 20 high this is 20, which puts the thumb at 0 and
    // the track at 5.
    const float height = GetSize().y;
    m_Thumb->SetOffset(0, (height - m_Thumb->GetSize().y) * 0.5f);
    m_Thumb->SetAnchors(AnchorLeft | AnchorTop);
    zu::graphics::CImage& thumbImage = m_Thumb->GetImage();
    thumbImage.SetFlags(thumbImage.GetFlags() | zu::graphics::CImage::FlagIntDest);
    MakeBoxImage(*m_Track);
    m_Track->SetOffset(0, (height - m_Track->GetSize().y) * 0.5f);
    AddWidget(m_Track);
    AddWidget(m_Thumb);
}

void CSliderWidget::PlaceThumb()
{
    const FloatInsets& insets = GetInsets();
    // The thumb's left edge travels between the insets, less its own width. In a slider 200 wide
    // with insets of 10 and a thumb of 20 that is 160, so value 0.5 puts the edge at 90.
    const float travel = GetSize().x - insets.Left - insets.Right - m_Thumb->GetSize().x;
    m_Thumb->SetOffset(insets.Left + travel * m_Value, m_Thumb->GetOffset().y);
}

void CSliderWidget::SetValue(float value, bool notify)
{
    m_Value = std::min(std::max(value, 0.0f), 1.0f);
    PlaceThumb();
    if (notify)
        OnValueChanged();
}

void CSliderWidget::OnValueChanged()
{
    TellParent(*this, "value_changed");
}

float CSliderWidget::ValueAt(int x) const
{
    const FloatInsets& insets = GetInsets();
    const float thumb = m_Thumb->GetSize().x;
    const float usable = GetSize().x - insets.Left - insets.Right - thumb;
    // Half the thumb is taken off so that its centre comes under the pointer: with the sizes
    // above, x 100 gives 80 of 160, which is 0.5.
    const float along = float(x) - insets.Left - thumb * 0.5f;
    // A thumb wider than its room makes usable negative. The bounds then change places, and the
    // quotient still lies within 0 to 1.
    const float t = std::min(std::max(along, std::min(0.0f, usable)), std::max(0.0f, usable));
    return usable == 0 ? 0 : t / usable;
}

zu::misc::Vector<float> CSliderWidget::GetPreferredSize() const
{
    const zu::misc::Vector<float> track = TextureSize(m_Track->GetImage());
    const zu::misc::Vector<float> thumb = TextureSize(m_Thumb->GetImage());
    return zu::misc::Vector<float>(track.x, std::max(track.y, thumb.y));
}

void CSliderWidget::SetSize(float width, float)
{
    CWidget::SetSize(width, GetPreferredSize().y);
    // The travel depends on the width, so the same value now belongs to another place.
    PlaceThumb();
}

bool CSliderWidget::OnMouseDown(const zu::misc::Vector<int>& position, MouseButtons button, int keyboardState,
                                bool broadcast)
{
    CWidget::OnMouseDown(position, button, keyboardState, broadcast);
    const float x = float(position.x);
    const float y = float(position.y);
    const zu::misc::Vector<float>& thumbAt = m_Thumb->GetOffset();
    const zu::misc::Vector<float>& thumbSize = m_Thumb->GetSize();
    const float trackTop = m_Track->GetOffset().y;
    const float trackHeight = m_Track->GetSize().y;
    // The thumb is tested first because it lies over the track. Gripping it starts a drag and
    // leaves the value alone, while a press elsewhere on the track jumps there without starting
    // one.
    if (x >= thumbAt.x && x < thumbAt.x + thumbSize.x && y >= thumbAt.y && y < thumbAt.y + thumbSize.y)
        m_Dragging = true;
    else if (x >= 0 && x < GetSize().x && y >= trackTop && y < trackTop + trackHeight)
        SetValue(ValueAt(position.x), true);
    else
        return false;
    PlaySound(m_Sound);
    return true;
}

bool CSliderWidget::OnMouseMove(const zu::misc::Vector<int>& position, int keyboardState, bool broadcast)
{
    CWidget::OnMouseMove(position, keyboardState, broadcast);
    if (!m_Dragging)
        return false;
    SetValue(ValueAt(position.x), true);
    return true;
}

bool CSliderWidget::OnMouseUp(const zu::misc::Vector<int>& position, MouseButtons button, int keyboardState,
                              bool broadcast)
{
    CWidget::OnMouseUp(position, button, keyboardState, broadcast);
    if (!m_Dragging)
        return false;
    // The place of the release counts as the last step of the drag and is reported before the drag
    // ends.
    SetValue(ValueAt(position.x), true);
    PlaySound(m_Sound);
    m_Dragging = false;
    return true;
}

void CSliderWidget::CancelPress()
{
    // The value stays where the drag had brought it, without a report, and later moves no longer
    // change it.
    m_Dragging = false;
    CWidget::CancelPress();
}

void CSliderWidget::Load(const zu::core::CSettingsGroup& node, const zu::core::CSettingsGroup& templates)
{
    // The pair of construction or of an earlier Load gives way to the new one.
    RemoveWidget(m_Track.get());
    RemoveWidget(m_Thumb.get());
    RemoveDeadWidgets();

    const zu::core::CSettingsGroup& look = GetTemplate(node, templates, "slider_template");
    ReadId(look, "sound", m_Sound);
    // The insets must be set before AddParts, whose SetSize already places the thumb by them.
    SetInsets(ReadInsets(look.GetChild("insets"), FloatInsets()));
    m_Track = MakeImagePart(ReadImage(look, "slider_image"));
    m_Thumb = MakeImagePart(ReadImage(look, "thumb_image"));
    AddParts();

    float value = 0;
    ReadNumber(node, "value", value);
    // This also takes the thumb from the x 0 that AddParts gave it to its place, and the parent is
    // told of the loaded value.
    SetValue(value, true);
    CWidget::Load(node, templates);
}

} // namespace zu::gui
