/*
 * Keeps a box image, a mark, an optional gray pair and a label in step with one state value. Check
 * and SetUnspecifiedState are where the state changes: they swap the two image pairs with hidden
 * flags and, when a check time is set, steer the fade timer that DoUpdate turns into the mark's
 * alpha. Clicks go through Check, and Load calls it again once the parts are rebuilt. Whatever
 * changes a part's size, the text, the indent or the label's side must end in UpdateOffsets, which
 * places the parts and sizes the whole widget.
 */
#include "zu/gui/CheckboxWidget.h"

#include "zu/core/FontManager.h"
#include "zu/core/TimeManager.h"
#include "zu/gui/Sound.h"
#include "zu/gui/WidgetParts.h"
#include "zu/gui/WidgetSettings.h"

#include <algorithm>

namespace zu::gui {

namespace {

// Limits before narrowing, so the cast to 16 bits cannot wrap: 300 gives 255 and -5 gives 0.
int16_t ClampChannel(int value)
{
    return int16_t(std::min(std::max(value, 0), 255));
}

} // namespace

CCheckboxWidget::CCheckboxWidget(const zu::graphics::CImage& box, const zu::graphics::CImage& check,
                                 const zu::graphics::CFont* font, const std::wstring& text, const IdString& id,
                                 uint32_t layer, int broadcastMask)
    : CWidget(id, layer, broadcastMask | BroadcastOnMouseMove)
    , m_Box(MakeImagePart(box))
    , m_Check(MakeImagePart(check))
    , m_Label(new CLabelWidget(font, text, IdString(), 0, 0))
    , m_CheckTimer(zu::core::g_TimeManager::Instance().AttachTimer(nullptr))
{
    // The timer starts out running backwards and paused, which fits an unchecked box;
    // StartFadeTimer lets it go once there is a check time.
    m_CheckTimer.Get()->SetK(-1);
    m_CheckTimer.Get()->Pause(true);
    UpdateOffsets();
    AddWidget(m_Label);
    AddWidget(m_Box);
    AddWidget(m_Check);
    zu::graphics::Color colour = m_Check->GetColor();
    colour.a = 0;
    m_Check->SetColor(colour);
    // The check time is still 0 here, so the mark is hidden by its flag. During construction the
    // virtual OnCheckChanged resolves to this class's version, not to an override in a derived
    // class.
    Check(false, true);
}

CCheckboxWidget::CCheckboxWidget() : CCheckboxWidget(NoImage(), NoImage(), nullptr, std::wstring(), IdString(), 0, 0)
{
}

void CCheckboxWidget::StartFadeTimer()
{
    // Later calls leave the timer alone, so a pause set through GetCheckTimer outlasts another
    // SetCheckTime or Load.
    if (m_FadeTimerStarted)
        return;
    m_FadeTimerStarted = true;
    m_CheckTimer.Get()->Pause(false);
}

void CCheckboxWidget::Check(bool checked, bool notify)
{
    // Undoes SetUnspecifiedState, which hides this pair and shows the gray one. In a timed box the
    // mark then stays unhidden even when unchecked, and its alpha alone decides whether it is
    // seen.
    m_Check->RemFlags(FlagHidden);
    m_Box->RemFlags(FlagHidden);
    if (m_GrayCheck)
        m_GrayCheck->AddFlags(FlagHidden);
    if (m_GrayBox)
        m_GrayBox->AddFlags(FlagHidden);
    if (m_CheckTime != 0) {
        m_CheckTimer.Get()->SetK(checked ? 1.0f : -1.0f);
        // Leaving the unspecified state starts from a full mark. With a check time of 200 the
        // timer is set to 200: checking shows the mark at full strength, unchecking fades it out
        // from there.
        if (m_State == StateUnspecified)
            m_CheckTimer.Get()->SetTime(m_CheckTime);
    } else if (checked) {
        m_Check->RemFlags(FlagHidden);
    } else {
        m_Check->AddFlags(FlagHidden);
    }
    // Stored before the report, so that whoever handles it reads the new state.
    m_State = checked ? StateChecked : StateUnchecked;
    if (notify)
        OnCheckChanged();
}

void CCheckboxWidget::SetUnspecifiedState()
{
    m_State = StateUnspecified;
    if (m_CheckTime != 0) {
        // Leaves the timer at rest at the empty end, since DoUpdate holds a backward-running timer
        // at 0.
        m_CheckTimer.Get()->SetK(-1);
        m_CheckTimer.Get()->SetTime(0);
    }
    m_Check->AddFlags(FlagHidden);
    m_Box->AddFlags(FlagHidden);
    if (m_GrayCheck)
        m_GrayCheck->RemFlags(FlagHidden);
    if (m_GrayBox)
        m_GrayBox->RemFlags(FlagHidden);
}

void CCheckboxWidget::OnCheckChanged()
{
    TellParent(*this, "check_changed");
}

void CCheckboxWidget::SetText(const std::wstring& text)
{
    m_Label->SetText(text);
    UpdateOffsets();
}

void CCheckboxWidget::SetCheckTime(float milliseconds)
{
    m_CheckTime = zu::misc::TruncateToInt(milliseconds);
    // A box whose template named no check time never had its timer started;
    // without this its mark would stay transparent for good.
    if (m_CheckTime != 0)
        StartFadeTimer();
}

void CCheckboxWidget::SetIndent(float indent)
{
    m_Indent = indent;
    UpdateOffsets();
}

void CCheckboxWidget::SetTextLocation(int location)
{
    if (location > 1)
        return;
    m_TextLocation = location;
    UpdateOffsets();
}

void CCheckboxWidget::UpdateOffsets()
{
    const zu::misc::Vector<float>& box = m_Box->GetSize();
    // The label takes the box's height, so its vertical justification lines the text up with the
    // box.
    m_Label->SetSize(m_Label->GetPreferredSize().x, box.y);
    const zu::misc::Vector<float>& label = m_Label->GetSize();
    const zu::misc::Vector<float>& check = m_Check->GetSize();
    // Negative when the mark is larger than the box, which lets it overhang evenly: a box 20 wide
    // and a mark 24 wide give -2.
    const zu::misc::Vector<float> centre((box.x - check.x) * 0.5f, (box.y - check.y) * 0.5f);
    // With a label 60 wide, an indent of 4, a box of 20 and a mark of 14, the label stands at 0,
    // the box at 64 and the mark at 67. On the other side the box is at 0, the mark at 3 and the
    // label at 24. Both come to a width of 84.
    if (m_TextLocation == 0) {
        m_Label->SetOffset(0, 0);
        m_Box->SetOffset(label.x + m_Indent, 0);
        m_Check->SetOffset(label.x + m_Indent + centre.x, centre.y);
    } else if (m_TextLocation == 1) {
        m_Box->SetOffset(0, 0);
        m_Check->SetOffset(centre.x, centre.y);
        m_Label->SetOffset(box.x + m_Indent, 0);
    }
    if (m_TextLocation == 0 || m_TextLocation == 1) {
        if (m_GrayBox)
            m_GrayBox->SetOffset(m_Box->GetOffset().x, m_Box->GetOffset().y);
        if (m_GrayCheck)
            m_GrayCheck->SetOffset(m_Check->GetOffset().x, m_Check->GetOffset().y);
    }
    SetSize(label.x + box.x + m_Indent, box.y);
}

zu::misc::Vector<float> CCheckboxWidget::GetPreferredSize() const
{
    const zu::misc::Vector<float> box = TextureSize(m_Box->GetImage());
    return zu::misc::Vector<float>(box.x + m_Label->GetSize().x, box.y);
}

bool CCheckboxWidget::OnMouseMove(const zu::misc::Vector<int>& position, int keyboardState, bool broadcast)
{
    CWidget::OnMouseMove(position, keyboardState, broadcast);
    const bool outside = position.x < 0 || position.x >= zu::misc::TruncateToInt(GetSize().x) || position.y < 0 ||
                         position.y >= zu::misc::TruncateToInt(GetSize().y);
    // Moves outside arrive through the broadcast pass, the one place where leaving is noticed. The
    // flag limits "lost_over" to one report per visit.
    if (broadcast && outside) {
        if (m_Overed == 1)
            TellParent(*this, "lost_over");
        m_Overed = 0;
        return false;
    }
    // Still inside: the move is taken, but "overed" is not repeated.
    if (m_Overed == 1)
        return true;
    m_Overed = 1;
    TellParent(*this, "overed");
    return true;
}

bool CCheckboxWidget::OnMouseDown(const zu::misc::Vector<int>&, MouseButtons, int, bool broadcast)
{
    // A caller's mask may ask for presses in the broadcast pass too; toggling there as well would
    // undo the click.
    if (broadcast)
        return false;
    Check(m_State != StateChecked, true);
    PlaySound(m_SoundOnCheck);
    // Reads the state after Check, so the sound matches what the box has become.
    PlaySound(m_State == StateChecked ? m_SoundOnCheckTrue : m_SoundOnCheckFalse);
    return true;
}

void CCheckboxWidget::Load(const zu::core::CSettingsGroup& node, const zu::core::CSettingsGroup& templates)
{
    // The old parts must leave while the members still point at them; once the members are
    // overwritten below, they could no longer be removed by pointer.
    for (CImageWidget* part : {m_Box.get(), m_Check.get(), m_GrayBox.get(), m_GrayCheck.get()})
        if (part)
            RemoveWidget(part);
    RemoveWidget(m_Label.get());
    RemoveDeadWidgets();

    const zu::core::CSettingsGroup& look = GetTemplate(node, templates, "checkbox_template");
    ReadNumber(look, "indent", m_Indent);
    ReadId(look, "sound_on_check", m_SoundOnCheck);
    ReadId(look, "sound_on_check_true", m_SoundOnCheckTrue);
    ReadId(look, "sound_on_check_false", m_SoundOnCheckFalse);
    m_Box = MakeImagePart(ReadImage(look, "box_image"));
    m_Check = MakeImagePart(ReadImage(look, "check_image"));
    m_GrayBox = MakeImagePart(ReadImage(look, "gray_box_image"));
    m_GrayCheck = MakeImagePart(ReadImage(look, "gray_check_image"));

    IdString font;
    ReadId(look, "font", font);
    std::wstring text;
    node.GetValue("text", text);
    m_Label.reset(new CLabelWidget(zu::core::g_FontManager::Instance().GetItem(font.c_str()), text, IdString(), 0, 0));
    m_Label->SetJustifications(JustifyLeft, JustifyCenterV);

    std::wstring location;
    look.GetValue("text_loc", location);
    // Any other value keeps the side already set.
    if (location == L"left")
        m_TextLocation = 0;
    else if (location == L"right")
        m_TextLocation = 1;
    // Needs the new parts, the label's text, the indent and the side, so it comes after all of
    // them are read.
    UpdateOffsets();

    if (look.IsValue("check_time")) {
        float time = 0;
        ReadNumber(look, "check_time", time);
        m_CheckTime = zu::misc::TruncateToInt(time);
        if (m_CheckTime != 0)
            StartFadeTimer();
    }

    AddWidget(m_Label);
    AddWidget(m_Box);
    AddWidget(m_Check);
    AddWidget(m_GrayCheck);
    AddWidget(m_GrayBox);
    // Only the exact word "true" checks the box. The call comes after the parts and the check time
    // are in place, and it also hides the newly made gray pair.
    Check(node.GetValue("checked") == "true", true);
    CWidget::Load(node, templates);
}

void CCheckboxWidget::DoUpdate()
{
    // Also keeps the division below from dividing by zero.
    if (m_CheckTime == 0)
        return;
    zu::core::CTimer& timer = *m_CheckTimer.Get();
    const int time = std::min(std::max(timer.GetTime(), 0), std::max(m_CheckTime, 0));
    // Writing the limited time back stops the timer from running on past either end. Otherwise a
    // mark left checked for a while would have to run back through all the extra time before it
    // began to fade.
    timer.SetTime(time);
    zu::graphics::Color colour = m_Check->GetColor();
    // A timer at 50 of 200 gives 63.75, truncated to an alpha of 63.
    colour.a = ClampChannel(zu::misc::TruncateToInt(float(time) / float(m_CheckTime) * 255.0f));
    colour.r = ClampChannel(colour.r);
    colour.g = ClampChannel(colour.g);
    colour.b = ClampChannel(colour.b);
    m_Check->SetColor(colour);
}

} // namespace zu::gui
