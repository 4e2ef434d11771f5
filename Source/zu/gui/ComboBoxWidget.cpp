/*
 * Joins a label, a background, an open button and a list into one chooser. The list's hidden and
 * disabled flags are the only record of open or closed: ShowList sets them, IsListShown reads them
 * and SetSize derives the height from them. The button and the list report through OnChildAction,
 * while presses on the label or outside the parts are handled in OnMouseDown. Load replaces all
 * four parts; before it runs only an empty list exists, so the other three are tested for null.
 */
#include "zu/gui/ComboBoxWidget.h"

#include "zu/gui/Sound.h"
#include "zu/gui/WidgetParts.h"
#include "zu/gui/WidgetSettings.h"

#include <algorithm>

namespace zu::gui {

namespace {

// A part that does not exist contains no point, so callers may pass null.
bool Inside(const CWidget* part, const zu::misc::Vector<int>& position)
{
    return part && part->GetPoly().IsContains(float(position.x), float(position.y));
}

} // namespace

CComboBoxWidget::CComboBoxWidget(const IdString& id, uint32_t layer, int broadcastMask)
    : CWidget(id, layer, broadcastMask | BroadcastOnMouseDown)
    , m_List(new CListWidget(NoImage(), nullptr, nullptr, IdString(), 0, 0))
{
}

CComboBoxWidget::~CComboBoxWidget() = default;

float CComboBoxWidget::ButtonHeight() const
{
    return m_OpenButton ? m_OpenButton->GetSize().y : 0.0f;
}

bool CComboBoxWidget::IsListShown() const
{
    return !(m_List->GetFlags() & (FlagHidden | FlagDisabled));
}

void CComboBoxWidget::SetSize(float width, float /*height*/)
{
    // With a button 24 high and a list 120 high this gives 144 while open and 24 while closed.
    CWidget::SetSize(width, ButtonHeight() + (IsListShown() ? m_List->GetSize().y : 0.0f));
}

zu::misc::Vector<float> CComboBoxWidget::GetPreferredSize() const
{
    // The scroll bar's width is left out because Load lets the list reach under the button by that
    // much. A list preferring 110 with a bar of 10 counts as 100; a button of 20 makes the row
    // 120, and Load then gives the list 120 - 20 + 10 = 110 again.
    float width = m_List->GetPreferredSize().x - m_List->GetScrollWidth();
    if (m_Label)
        width = std::max(width, m_Label->GetPreferredSize().x);
    if (m_Back)
        width = std::max(width, TextureSize(m_Back->GetImage()).x);
    if (!m_OpenButton)
        return zu::misc::Vector<float>(width, 0);
    const zu::misc::Vector<float> button = m_OpenButton->GetPreferredSize();
    return zu::misc::Vector<float>(width + button.x, button.y);
}

void CComboBoxWidget::ShowList(bool show)
{
    if (show) {
        // The flags change before SetSize, which asks IsListShown whether to count the list's
        // height.
        m_List->RemFlags(FlagHidden | FlagDisabled);
        SetSize(GetSize().x, 0);
        m_List->SetOffset(0, ButtonHeight());
        TellParent(*this, "list_showed");
    } else {
        m_List->AddFlags(FlagHidden | FlagDisabled);
        SetSize(GetSize().x, 0);
    }
}

void CComboBoxWidget::ShowSelectedText()
{
    if (!m_Label)
        return;
    // A negative index means no selection and empties the label; the test also keeps it from being
    // cast to a huge unsigned number.
    const int selected = m_List->GetSelectedLine();
    m_Label->SetText(selected >= 0 ? m_List->GetLine(static_cast<unsigned long>(selected)) : std::wstring());
}

void CComboBoxWidget::SelectLine(int index, bool notify)
{
    m_List->SelectLine(index, notify);
    // With notify, the list's own "line_selected" comes back through OnChildAction, which closes
    // the list, updates the label and tells the parent. Going on here would do part of that twice.
    if (notify)
        return;
    ShowList(false);
    ShowSelectedText();
}

void CComboBoxWidget::ClearLines()
{
    m_List->ClearLines();
    if (m_Label)
        m_Label->SetText(std::wstring());
    OnLineSelected();
}

void CComboBoxWidget::SetValue(const std::wstring& text)
{
    if (m_Label)
        m_Label->SetText(text);
    // Reported like a choice, although the text need not match the selected line or any line at
    // all.
    OnLineSelected();
}

std::wstring CComboBoxWidget::GetValue() const
{
    return m_Label ? std::wstring(m_Label->GetText()) : std::wstring();
}

void CComboBoxWidget::OnLineSelected()
{
    TellParent(*this, "line_selected");
}

void CComboBoxWidget::OnChildAction(const char* action, CWidget* widget)
{
    CWidget::OnChildAction(action, widget);
    if (!widget)
        return;
    // The list is closed and the label updated before the parent is told, so its handler sees the
    // finished state. Comparing the sender keeps equally named actions of other children out.
    if (widget == m_List.get() && IsAction(action, "line_selected")) {
        ShowList(false);
        ShowSelectedText();
        OnLineSelected();
    } else if (m_OpenButton && widget == m_OpenButton.get() && IsAction(action, "pressed")) {
        ShowList(!IsListShown());
    }
}

bool CComboBoxWidget::OnMouseDown(const zu::misc::Vector<int>& position, MouseButtons button, int keyboardState,
                                  bool broadcast)
{
    // The parts may be replaced by what the parent does on an action.
    const boost::intrusive_ptr<CListWidget> list = m_List;
    // Kept to detect a choice: a line chosen during the base call closes the list through
    // OnChildAction and so changes these flags.
    const int listFlags = list->GetFlags();
    bool result = CWidget::OnMouseDown(position, button, keyboardState, false);
    if (!broadcast && m_Label) {
        if (Inside(m_Label.get(), position)) {
            if (!IsListShown()) {
                PlaySound(m_SoundOnOpen);
                ShowList(true);
            } else {
                ShowList(false);
            }
            result = true;
        }
        // Changed flags alone are not enough, as a click on the label or the button changes them
        // too; the press must lie in the list and on neither of those.
        if (list->GetFlags() != listFlags && Inside(list.get(), position) &&
            !Inside(m_OpenButton.get(), position) && !Inside(m_Label.get(), position))
            PlaySound(m_SoundOnSelect);
    }
    // Runs in both passes, so presses elsewhere in the window count. On a list already closed it
    // only sets the same flags and height again.
    if (!Inside(m_Label.get(), position) && !Inside(m_List.get(), position) && !Inside(m_OpenButton.get(), position))
        ShowList(false);
    return result;
}

void CComboBoxWidget::Load(const zu::core::CSettingsGroup& node, const zu::core::CSettingsGroup& templates)
{
    const zu::core::CSettingsGroup& look = GetTemplate(node, templates, "combobox_template");
    ReadId(look, "sound_on_open", m_SoundOnOpen);
    ReadId(look, "sound_on_select", m_SoundOnSelect);

    // The copies keep each part alive through its removal, and the old parts leave before the
    // members are given new ones.
    for (const boost::intrusive_ptr<CWidget> part : {boost::intrusive_ptr<CWidget>(m_Back),
                                                     boost::intrusive_ptr<CWidget>(m_Label),
                                                     boost::intrusive_ptr<CWidget>(m_OpenButton),
                                                     boost::intrusive_ptr<CWidget>(m_List)})
        if (part)
            RemoveWidget(part);

    m_OpenButton.reset(new CButtonWidget(NoImage(), nullptr, IdString(), 0, 0));
    // The button, the label and the list all read their look from the same combo box template.
    m_OpenButton->Load(look, templates);
    m_Label.reset(new CLabelWidget());
    m_Label->Load(look, templates);
    m_Label->SetInsets(ReadInsets(look.GetChild("label_insets"), FloatInsets()));
    IdString back;
    ReadId(look, "back_image", back);
    m_Back.reset(new CImageWidget(back, IdString(), 0, 0));
    m_Back->GetImage().SetFlags(m_Back->GetImage().GetFlags() | zu::graphics::CImage::FlagBoxImage |
                                zu::graphics::CImage::FlagIntDest);
    m_List.reset(new CListWidget(NoImage(), nullptr, nullptr, IdString(), 0, BroadcastOnMouseWheel));
    m_List->Load(look, templates);
    int listHeight = 0;
    ReadNumber(node, "list_height", listHeight);
    m_List->SetListHeight(listHeight);
    // Hidden before the sizing below, so that the widget's height is the button row alone.
    m_List->AddFlags(FlagHidden | FlagDisabled);
    // The chosen text gets the colour of an ordinary list line.
    m_Label->SetColor(m_List->GetListColor(CListWidget::ListColorTextNormal));

    // The lines go in before SelectLine below looks for one of them; children with another id are
    // skipped.
    if (const zu::core::CSettingsGroup* strings = node.GetChildRef("strings"))
        for (const zu::core::CSettingsGroup* line = strings->GetFirstChildRef(); line;
             line = line->GetNextSiblingRef())
            if (line->GetId() == IdString("string")) {
                std::wstring text;
                line->GetValue("text", text);
                m_List->AddLine(text);
            }

    const zu::misc::Vector<float> preferred = GetPreferredSize();
    SetSize(preferred.x, preferred.y);
    const zu::misc::Vector<float> size = GetSize();
    const float buttonWidth = m_OpenButton->GetSize().x;
    // For a row of 120 and a button of 20, the label and the background are 100 wide and the
    // button starts at 100.
    m_Label->SetSize(size.x - buttonWidth, size.y);
    m_Back->SetSize(m_Label->GetSize().x, size.y);
    m_OpenButton->SetOffset(m_Label->GetSize().x, 0);
    m_List->SetSize(size.x - buttonWidth + m_List->GetScrollWidth(), m_List->GetPreferredSize().y);
    // Set once the parts fit, so that a later change of width stretches the label, the background
    // and the list while the button keeps to the right edge.
    m_Back->SetAnchors(AnchorLeft | AnchorRight | AnchorTop);
    m_Label->SetAnchors(AnchorLeft | AnchorRight | AnchorTop);
    m_OpenButton->SetAnchors(AnchorRight | AnchorTop);
    m_List->SetAnchors(AnchorLeft | AnchorRight | AnchorTop);
    AddWidget(m_Back);
    AddWidget(m_Label);
    AddWidget(m_OpenButton);
    AddWidget(m_List);

    int selected = 0;
    ReadNumber(node, "selected", selected);
    // The list must already be a child here: with notify, closing it and filling the label depend
    // on its action reaching OnChildAction.
    SelectLine(selected, true);
    CWidget::Load(node, templates);
}

} // namespace zu::gui
