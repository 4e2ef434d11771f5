/*
 * Four child widgets make up the bar: a track image, a thumb button and two end buttons, built by
 * the constructor, rebuilt by Load and placed by LayOutParts. Presses, drags, releases and wheel
 * turns all become a new value for SetValue, which holds it in range, moves the thumb and then
 * tells the parent. Changes of the maximum, the page or the size refit the thumb without a report.
 * The maximum stays at 1 or more and the page within it, so the divisions by the maximum are
 * defined.
 */
#include "zu/gui/ScrollWidget.h"

#include "zu/gui/Sound.h"
#include "zu/gui/WidgetParts.h"
#include "zu/gui/WidgetSettings.h"

#include <algorithm>
#include <cmath>

namespace zu::gui {

namespace {

boost::intrusive_ptr<CButtonWidget> MakeButton(const zu::graphics::CImage& image)
{
    return boost::intrusive_ptr<CButtonWidget>(new CButtonWidget(image, nullptr, CBaseWidget::IdString(), 0, 0));
}

} // namespace

CScrollWidget::CScrollWidget(const zu::graphics::CImage& back, const zu::graphics::CImage& thumb,
                             const zu::graphics::CImage& top, const zu::graphics::CImage& bottom, bool vertical,
                             const IdString& id, uint32_t layer, int broadcastMask)
    : CWidget(id, layer, broadcastMask | BroadcastOnMouseMove | BroadcastOnMouseUp)
    , m_Thumb(MakeButton(thumb))
    , m_TopButton(MakeButton(top))
    , m_BottomButton(MakeButton(bottom))
    , m_Back(MakeImagePart(back))
    , m_Vertical(vertical)
{
    const zu::misc::Vector<float>& topSize = m_TopButton->GetSize();
    const zu::misc::Vector<float>& bottomSize = m_BottomButton->GetSize();
    const zu::misc::Vector<float>& thumbSize = m_Thumb->GetSize();
    const zu::misc::Vector<float>& trackSize = m_Back->GetSize();
    float width;
    float height;
    // Across the axis the bar is as thick as its thickest part. Along it the longer of thumb and
    // track counts, because the thumb lies over the track.
    if (m_Vertical) {
        width = std::max({trackSize.x, bottomSize.x, topSize.x});
        height = topSize.y + std::max(thumbSize.y, trackSize.y) + bottomSize.y;
    } else {
        width = topSize.x + std::max(thumbSize.x, trackSize.x) + bottomSize.x;
        height = std::max({trackSize.y, bottomSize.y, topSize.y});
    }
    // The parts are not added yet, so this sets the bar's own size only; LayOutParts then places
    // them in it.
    CWidget::SetSize(width, height);
    LayOutParts(width, height);
    UpdateThumbSize();
}

CScrollWidget::CScrollWidget() : CScrollWidget(NoImage(), NoImage(), NoImage(), NoImage(), true, IdString(), 0, 0) {}

void CScrollWidget::LayOutParts(float width, float height)
{
    const zu::misc::Vector<float>& topSize = m_TopButton->GetSize();
    const zu::misc::Vector<float>& bottomSize = m_BottomButton->GetSize();
    const zu::misc::Vector<float>& thumbSize = m_Thumb->GetSize();
    if (m_Vertical) {
        // The track gets what the end buttons leave: in a bar 100 high with buttons of 16 it is 68
        // long, from 16 to 84, and the bottom button starts at 84.
        const float length = height - topSize.y - bottomSize.y;
        m_Back->SetOffset(0, topSize.y);
        m_Back->SetSize(width, length);
        m_Thumb->SetOffset((width - thumbSize.x) / 2, topSize.y);
        m_TopButton->SetOffset((width - topSize.x) / 2, 0);
        m_BottomButton->SetOffset((width - bottomSize.x) / 2, topSize.y + length);
        // Anchored at both ends, the track stretches with the bar. The thumb keeps to the start,
        // since UpdateThumbPos works out its place anew after a resize.
        m_Back->SetAnchors(AnchorTop | AnchorBottom);
        m_Thumb->SetAnchors(AnchorTop);
        m_TopButton->SetAnchors(AnchorTop);
        m_BottomButton->SetAnchors(AnchorBottom);
    } else {
        const float length = width - topSize.x - bottomSize.x;
        m_Back->SetOffset(topSize.x, 0);
        m_Back->SetSize(length, height);
        m_Thumb->SetOffset(topSize.x, (height - thumbSize.y) / 2);
        m_TopButton->SetOffset(0, (height - topSize.y) / 2);
        m_BottomButton->SetOffset(topSize.x + length, (height - bottomSize.y) / 2);
        m_Back->SetAnchors(AnchorLeft | AnchorRight);
        m_Thumb->SetAnchors(AnchorLeft);
        m_TopButton->SetAnchors(AnchorLeft);
        m_BottomButton->SetAnchors(AnchorRight);
    }
    MakeBoxImage(*m_Back);
    // The track is added before the thumb that lies over it.
    AddWidget(m_Back);
    AddWidget(m_Thumb);
    AddWidget(m_TopButton);
    AddWidget(m_BottomButton);
}

void CScrollWidget::ClampValue()
{
    // With a page as large as the maximum the upper end is 0, so the value can only be 0.
    if (m_Value < 0)
        m_Value = 0;
    else if (m_Value > m_MaxValue - m_PageSize)
        m_Value = m_MaxValue - m_PageSize;
}

void CScrollWidget::SetValue(float value)
{
    // The report comes last, so a parent that reads the value in answer to it gets the held one
    // and finds the thumb in place.
    m_Value = value;
    ClampValue();
    UpdateThumbPos();
    OnValueChanged();
}

void CScrollWidget::SetMaxValue(float maxValue)
{
    const float newMax = maxValue < 1 ? 1 : maxValue;
    // This needs the old maximum, so it comes before the assignment: 5 of 10 becomes 10 of 20.
    m_Value = m_Value * newMax / m_MaxValue;
    m_MaxValue = newMax;
    // The page is cut before the value is clamped; a page above the maximum would make the upper
    // end of the range negative.
    if (m_PageSize > m_MaxValue)
        m_PageSize = m_MaxValue;
    // The rescaled value may lie past the new end (9 of 10 with a page of 1
    // becomes 4.5 of 5, where the end is 4): hold it in range.
    ClampValue();
    UpdateThumbSize();
}

void CScrollWidget::SetPageSize(float pageSize)
{
    // The maximum is at least 1, so capping the page afterwards cannot take it below 1 again.
    m_PageSize = pageSize < 1 ? 1 : pageSize;
    if (m_PageSize > m_MaxValue)
        m_PageSize = m_MaxValue;
    UpdateThumbSize();
}

void CScrollWidget::OnValueChanged()
{
    TellParent(*this, "value_changed");
}

void CScrollWidget::UpdateThumbSize()
{
    // A page of 25 out of 100 on a track 200 long gives a thumb of 50. Rounding up keeps a tiny
    // share from shrinking to nothing.
    const float length = std::ceil(m_PageSize / m_MaxValue * Along(m_Back->GetSize()));
    const zu::misc::Vector<float>& thumb = m_Thumb->GetSize();
    if (m_Vertical)
        m_Thumb->SetSize(thumb.x, length);
    else
        m_Thumb->SetSize(length, thumb.y);
    UpdateThumbPos();
}

void CScrollWidget::UpdateThumbPos()
{
    // With the track at 16 and 200 long, value 75 of 100 puts the edge at 166. A page of 25 makes
    // the thumb 50 long, so at this highest value it ends at 216, just where the track ends.
    const float edge = Along(m_Back->GetOffset()) + m_Value / m_MaxValue * Along(m_Back->GetSize());
    const zu::misc::Vector<float>& offset = m_Thumb->GetOffset();
    if (m_Vertical)
        m_Thumb->SetOffset(offset.x, edge);
    else
        m_Thumb->SetOffset(edge, offset.y);
}

void CScrollWidget::SetSize(float width, float height)
{
    // Only the length is open to callers once the bar has a thickness; a thickness of 0 still
    // takes the one given.
    const zu::misc::Vector<float>& size = GetSize();
    if (m_Vertical && size.x != 0)
        width = size.x;
    else if (!m_Vertical && size.y != 0)
        height = size.y;
    CWidget::SetSize(width, height);
    // The thumb is measured against the track, so it is refitted after the base class has resized
    // the bar and its anchored parts.
    UpdateThumbSize();
}

zu::misc::Vector<float> CScrollWidget::GetPreferredSize() const
{
    const zu::misc::Vector<float> top = m_TopButton->GetPreferredSize();
    const zu::misc::Vector<float> bottom = m_BottomButton->GetPreferredSize();
    const zu::misc::Vector<float> thumb = m_Thumb->GetPreferredSize();
    // The texture is asked, not the widget, because the track widget has been stretched to the
    // length of the bar.
    const zu::misc::Vector<float> track = TextureSize(m_Back->GetImage());
    if (m_Vertical)
        return zu::misc::Vector<float>(std::max({track.x, bottom.x, top.x}),
                                       std::max(thumb.y, track.y) + top.y + bottom.y);
    return zu::misc::Vector<float>(std::max(thumb.x, track.x) + top.x + bottom.x,
                                   std::max({track.y, bottom.y, top.y}));
}

bool CScrollWidget::OnMouseDown(const zu::misc::Vector<int>& position, MouseButtons button, int keyboardState,
                                bool broadcast)
{
    // The children handle the press inside the base call. Comparing the thumb's state before and
    // after tells whether this very press took hold of it.
    const CButtonWidget::States thumbBefore = m_Thumb->GetButtonState();
    if (CWidget::OnMouseDown(position, button, keyboardState, broadcast)) {
        if (thumbBefore != CButtonWidget::StatePressed &&
            m_Thumb->GetButtonState() == CButtonWidget::StatePressed) {
            PlaySound(m_SoundOnDragAndDrop);
            // Remembers where along the thumb it was gripped, so that it does not jump to the
            // pointer: a press at 120 on a thumb at 116 gives 4.
            m_DragOffset = float(Along(position)) - Along(m_Thumb->GetOffset());
        }
        return true;
    }
    // No child took the press, so only one on the track itself is left to handle.
    if (!m_Back->GetPoly().IsContains(float(position.x), float(position.y)))
        return false;
    PlaySound(m_SoundOnSetValue);
    // The thumb's leading edge divides the track: a press at or past it goes one page forward, one
    // before it a page back.
    if (float(Along(position)) >= Along(m_Thumb->GetOffset()))
        SetValue(m_Value + m_PageSize);
    else
        SetValue(m_Value - m_PageSize);
    return true;
}

bool CScrollWidget::OnMouseMove(const zu::misc::Vector<int>& position, int keyboardState, bool broadcast)
{
    // The result is not used; the thumb's state alone decides whether a drag is going on.
    CWidget::OnMouseMove(position, keyboardState, broadcast);
    if (m_Thumb->GetButtonState() != CButtonWidget::StatePressed)
        return false;
    // The way the thumb can go stands for the range of values. A track of 200 and a thumb of 50
    // leave 150; with maximum 100 and page 25, moving the thumb 75 from the start gives 37.5.
    const float travel = Along(m_Back->GetSize()) - Along(m_Thumb->GetSize());
    // A thumb that fills the track has nowhere to go, and the division below would be by zero or
    // nearly so.
    if (std::fabs(travel) < 0.01f)
        return false;
    SetValue((float(Along(position)) - m_DragOffset - Along(m_Back->GetOffset())) * (m_MaxValue - m_PageSize) /
             travel);
    return true;
}

bool CScrollWidget::OnMouseUp(const zu::misc::Vector<int>& position, MouseButtons button, int keyboardState,
                              bool broadcast)
{
    // The base call changes these states, so they are read first; a part that was pressed and no
    // longer is was let go by this release.
    const CButtonWidget::States thumbBefore = m_Thumb->GetButtonState();
    const CButtonWidget::States bottomBefore = m_BottomButton->GetButtonState();
    const CButtonWidget::States topBefore = m_TopButton->GetButtonState();
    if (!CWidget::OnMouseUp(position, button, keyboardState, broadcast))
        return false;
    if (topBefore == CButtonWidget::StatePressed && m_TopButton->GetButtonState() != topBefore) {
        PlaySound(m_SoundOnButtonPress);
        SetValue(m_Value - m_ButtonValue);
    } else if (bottomBefore == CButtonWidget::StatePressed && m_BottomButton->GetButtonState() != bottomBefore) {
        PlaySound(m_SoundOnButtonPress);
        SetValue(m_Value + m_ButtonValue);
    } else if (thumbBefore == CButtonWidget::StatePressed && m_Thumb->GetButtonState() != thumbBefore) {
        PlaySound(m_SoundOnDragAndDrop);
    }
    return true;
}

bool CScrollWidget::OnMouseWheel(const zu::misc::Vector<int>& position, int delta, int keyboardState,
                                 bool broadcast)
{
    // When a child takes the turn the value stays. Otherwise a delta of 1 with a factor of 3
    // lowers it by 3.
    if (!CWidget::OnMouseWheel(position, delta, keyboardState, broadcast))
        SetValue(m_Value - float(delta) * m_MouseWheelK);
    return true;
}

void CScrollWidget::Load(const zu::core::CSettingsGroup& node, const zu::core::CSettingsGroup& templates)
{
    // The old parts leave the bar while the members still point to them; after the assignments
    // below they could no longer be named.
    RemoveWidget(m_Back.get());
    RemoveWidget(m_Thumb.get());
    RemoveWidget(m_TopButton.get());
    RemoveWidget(m_BottomButton.get());
    RemoveDeadWidgets();

    const zu::core::CSettingsGroup& look = GetTemplate(node, templates, "scroll_template");
    ReadId(look, "sound_on_drag_and_drop", m_SoundOnDragAndDrop);
    ReadId(look, "sound_on_button_press", m_SoundOnButtonPress);
    ReadId(look, "sound_on_set_value", m_SoundOnSetValue);
    // Read before any measuring, since sizes and layout depend on the axis. Without the setting
    // the present direction stays; a text other than "true" makes the bar horizontal.
    if (look.IsValue("vertical"))
        m_Vertical = look.GetValue("vertical") == "true";
    m_Thumb = MakeButton(ReadImage(look, "thumb_image"));
    m_Back = MakeImagePart(ReadImage(look, "back_image"));
    m_TopButton = MakeButton(ReadImage(look, "top_image"));
    m_BottomButton = MakeButton(ReadImage(look, "bottom_image"));

    const zu::misc::Vector<float> preferred = GetPreferredSize();
    SetSize(preferred.x, preferred.y);
    // SetSize may have kept an earlier thickness, so the parts are laid out in the actual size,
    // not the preferred one.
    LayOutParts(GetSize().x, GetSize().y);

    // Maximum, page and value are set in this order because each is held within those before it:
    // 95 with maximum 100 and page 10 becomes 90. Against the initial maximum and page of 1 it
    // would have been cut to 0.
    float maxValue = 0;
    ReadNumber(node, "max_value", maxValue);
    SetMaxValue(maxValue);
    float pageSize = 0;
    ReadNumber(node, "page_size", pageSize);
    SetPageSize(pageSize);
    float value = 0;
    ReadNumber(node, "value", value);
    SetValue(value);
    // Back to the default first, so that a second Load does not inherit the factor of an earlier
    // one.
    m_MouseWheelK = 1;
    ReadNumber(node, "mouse_wheel_k", m_MouseWheelK);
    m_ButtonValue = 1;
    ReadNumber(node, "button_value", m_ButtonValue);

    CWidget::Load(node, templates);
}

} // namespace zu::gui
