/*
 * Shows a scrollable column of text lines over a background, one of which can be selected with the
 * mouse. The lines are labels kept in a list of their own and not added as child widgets, so this
 * code places, colours, hit-tests and draws them itself. The background and the optional scroll
 * bar are child widgets. Changes to size or lines go through UpdateScroll, which settles bar and
 * background width, and UpdateLines, which positions the labels from that width and the scroll
 * offset. The scroll bar counts in lines, the offset in pixels.
 */
#include "zu/gui/ListWidget.h"

#include "zu/core/FontManager.h"
#include "zu/graphics/Font.h"
#include "zu/graphics/Renderer.h"
#include "zu/gui/Sound.h"
#include "zu/gui/WidgetParts.h"
#include "zu/gui/WidgetSettings.h"

#include <algorithm>
#include <cmath>

namespace zu::gui {

namespace {

// Also the height of a list whose node has no "list_height", as Load then passes 0 to
// SetListHeight.
constexpr int kDefaultListHeight = 5;
constexpr int kAllAnchors = CWidget::AnchorLeft | CWidget::AnchorRight | CWidget::AnchorTop | CWidget::AnchorBottom;
constexpr int kScrollAnchors = CWidget::AnchorRight | CWidget::AnchorTop | CWidget::AnchorBottom;

const zu::graphics::Color kWhite(255, 255, 255, 255);

bool Contains(const std::string& text, const char* word)
{
    return text.find(word) != std::string::npos;
}

} // namespace

// The two broadcast bits are added to whatever the caller asks for, because hover tracking relies
// on mouse moves that are not aimed at the list directly.
CListWidget::CListWidget(const zu::graphics::CImage& back, const boost::intrusive_ptr<CScrollWidget>& scroll,
                         const zu::graphics::CFont* font, const IdString& id, uint32_t layer, int broadcastMask)
    : CWidget(id, layer, broadcastMask | BroadcastOnMouseMove | BroadcastOnMouseUp)
    , m_Scroll(scroll)
    , m_Back(MakeImagePart(back))
    , m_Font(font)
{
    const zu::misc::Vector<float> scrollSize = m_Scroll ? m_Scroll->GetSize() : zu::misc::Vector<float>(0, 0);
    const zu::misc::Vector<float>& backSize = m_Back->GetSize();
    // Wide enough for background and bar side by side, and as tall as the taller of the two.
    CWidget::SetSize(backSize.x + scrollSize.x, std::max(scrollSize.y, backSize.y));
    UpdateLines();
    UpdateScroll();
    if (m_Scroll)
        m_Scroll->AddFlags(FlagHidden | FlagDisabled);
    AddParts();
}

// Leaves font and bar empty until Load supplies them, but still creates a background, since the
// layout methods use m_Back without a null test.
CListWidget::CListWidget() : CListWidget(NoImage(), nullptr, nullptr, IdString(), 0, 0) {}

void CListWidget::AddParts()
{
    MakeBoxImage(*m_Back);
    m_Back->SetAnchors(kAllAnchors);
    m_Back->SetSize(GetSize().x - GetScrollWidth(), GetSize().y);
    AddWidget(m_Back);
    if (!m_Scroll)
        return;
    m_Scroll->SetValue(0);
    m_Scroll->SetAnchors(kScrollAnchors);
    // The background must have its size by now, because the bar is put at its right edge.
    m_Scroll->SetOffset(m_Back->GetSize().x, 0);
    m_Scroll->SetSize(0, GetSize().y);
    AddWidget(m_Scroll);
}

float CListWidget::GetLineHeight() const
{
    if (!m_Font)
        return 0;
    // A font 16 pixels high with label insets of 2 above and 3 below gives rows of 21. The rows'
    // positions, the scrolling and the preferred height all build on this number.
    return float(m_Font->PixHeight()) + m_LabelInsets.Top + m_LabelInsets.Bottom;
}

void CListWidget::AddLine(const std::wstring& text)
{
    // Without a font the text is dropped, not kept for later, so the font has to be set before
    // lines are added.
    if (!m_Font)
        return;
    const boost::intrusive_ptr<CLabelWidget> line(new CLabelWidget(m_Font, text, IdString(), 0, 0));
    line->SetJustifications(m_JustificationH, m_JustificationV);
    m_Lines.push_back(line);
    UpdateScroll();
    // UpdateScroll places the lines itself at its end, but returns early when there is no bar;
    // this call covers that case.
    UpdateLines();
}

void CListWidget::RemoveLine(unsigned long index)
{
    if (index >= m_Lines.size())
        return;
    const int removed = int(index);
    if (m_OverLine == removed)
        m_OverLine = -1;
    // Erased before the selection is adjusted, because SelectLine checks its index against the new
    // number of lines.
    m_Lines.erase(m_Lines.begin() + long(index));
    if (m_SelectedLine == removed)
        SelectLine(-1, true);
    else if (m_SelectedLine > removed)
        SelectLine(m_SelectedLine - 1, true);
    else if (m_SelectedLine >= int(m_Lines.size()))
        SelectLine(int(m_Lines.size()) - 1, true);
    UpdateScroll();
    UpdateLines();
}

void CListWidget::ClearLines()
{
    m_OverLine = -1;
    m_Lines.clear();
    // With no lines left this puts the scroll offset back to 0, if the list has a bar and a font
    // with height.
    UpdateScroll();
}

void CListWidget::SetLine(unsigned long index, const std::wstring& text)
{
    if (index < m_Lines.size())
        m_Lines[index]->SetText(text);
}

std::wstring CListWidget::GetLine(unsigned long index) const
{
    return index < m_Lines.size() ? std::wstring(m_Lines[index]->GetText()) : std::wstring();
}

int CListWidget::FindLine(const std::wstring& text) const
{
    // Compares with the expanded text, not with the string-table reference it may have come from;
    // of equal lines the first is returned.
    for (size_t i = 0; i < m_Lines.size(); ++i)
        if (text == m_Lines[i]->GetText())
            return int(i);
    return -1;
}

void CListWidget::SelectLine(int index, bool notify)
{
    // An index past the end is ignored without a notification, while a negative one passes and
    // clears the selection. The cast to int matters: compared as unsigned, -1 would count as past
    // the end.
    if (index >= int(m_Lines.size()))
        return;
    m_SelectedLine = index;
    UpdateLinesColors();
    if (notify)
        OnLineSelected();
}

void CListWidget::OnLineSelected()
{
    TellParent(*this, "line_selected");
}

zu::graphics::Color CListWidget::GetListColor(ListColors slot) const
{
    const auto found = m_Colors.find(slot);
    // White stands in for a slot without an entry; Load enters all four slots.
    return found == m_Colors.end() ? kWhite : found->second;
}

void CListWidget::SetLineJustifications(JustificationH horizontal, JustificationV vertical)
{
    m_JustificationH = horizontal;
    m_JustificationV = vertical;
    for (const boost::intrusive_ptr<CLabelWidget>& line : m_Lines)
        line->SetJustifications(horizontal, vertical);
}

void CListWidget::UpdateLinesColors()
{
    for (size_t i = 0; i < m_Lines.size(); ++i) {
        // Selection is tested before hover, so the selected line keeps its colour while the
        // pointer is over it.
        ListColors slot = ListColorTextNormal;
        if (int(i) == m_SelectedLine)
            slot = ListColorTextSelected;
        else if (int(i) == m_OverLine)
            slot = ListColorTextOver;
        m_Lines[i]->SetColor(GetListColor(slot));
    }
}

void CListWidget::SetListHeight(int lines)
{
    m_ListHeight = lines <= 0 ? kDefaultListHeight : lines;
}

float CListWidget::CalcHeightToFitLines(unsigned long count) const
{
    if (!m_Font)
        return 0;
    // Five rows of 21 with insets of 4 above and below need 5 * 21 + 8 = 113.
    return GetInsets().Top + GetInsets().Bottom + float(count) * GetLineHeight();
}

float CListWidget::GetScrollWidth() const
{
    return m_Scroll ? m_Scroll->GetSize().x : 0;
}

void CListWidget::ScrollToLine(int line)
{
    // A disabled bar means there is nothing to scroll, so the request is dropped. Otherwise the
    // bar's "value_changed" action moves the lines in OnChildAction.
    if (m_Scroll && !(m_Scroll->GetFlags() & FlagDisabled))
        m_Scroll->SetValue(float(line));
}

int CListWidget::GetScrollLine() const
{
    if (!m_Scroll || (m_Scroll->GetFlags() & FlagDisabled))
        return 0;
    // Cut to the line that is partly or wholly at the top: a value of 2.7 gives 2.
    return zu::misc::TruncateToInt(m_Scroll->GetValue());
}

void CListWidget::UpdateLines()
{
    if (!m_Font || m_Lines.empty())
        return;
    const FloatInsets& insets = GetInsets();
    const float height = GetLineHeight();
    for (size_t i = 0; i < m_Lines.size(); ++i) {
        CLabelWidget& line = *m_Lines[i];
        // The list's side insets are added to those of each label. Its top inset is left to the
        // offset below, as it must count once for the column and not once per row.
        line.SetInsets(FloatInsets(m_LabelInsets.Left + insets.Left, m_LabelInsets.Right + insets.Right,
                                   m_LabelInsets.Top, m_LabelInsets.Bottom));
        // Takes the background's width, so UpdateScroll has to settle that before the lines are
        // placed.
        line.SetSize(m_Back->GetSize().x, height);
        line.SetOffset(0, float(i) * height + insets.Top - m_ScrollOffset);
    }
}

void CListWidget::UpdateScroll()
{
    if (!m_Scroll || !m_Font)
        return;
    const float lineHeight = GetLineHeight();
    // A font without height has no rows to count.
    if (lineHeight <= 0)
        return;
    const FloatInsets& insets = GetInsets();
    // Counted in rows and fractions of rows: a height of 113 less insets of 4 and 4 holds 105 / 21
    // = 5.
    const float fitting = (GetSize().y - insets.Top - insets.Bottom) / lineHeight;
    if (m_Lines.empty()) {
        m_ScrollOffset = 0;
        m_Scroll->SetValue(0);
        m_Scroll->SetMaxValue(0);
    }
    // The comparison is strict: with room for 5 rows the bar is off for up to 4 lines and on from
    // the fifth. Without the bar the background takes the whole width.
    if (fitting > float(m_Lines.size())) {
        m_Scroll->AddFlags(FlagHidden | FlagDisabled);
        m_Back->SetSize(GetSize().x, m_Back->GetSize().y);
    } else {
        m_Back->SetSize(GetSize().x - m_Scroll->GetSize().x, m_Back->GetSize().y);
        m_Scroll->RemFlags(FlagHidden | FlagDisabled);
        m_Scroll->SetMaxValue(float(m_Lines.size()));
        // The page is cut to whole rows, so room for 5.7 rows pages by 5.
        m_Scroll->SetPageSize(std::trunc(fitting));
    }
    // Comes last because the background's width may just have changed, and the lines copy it.
    UpdateLines();
}

void CListWidget::SetSize(float width, float height)
{
    CWidget::SetSize(width, height);
    UpdateLines();
    UpdateScroll();
}

zu::misc::Vector<float> CListWidget::GetPreferredSize() const
{
    // Starts from the image's size and not the background widget's current one, so the answer does
    // not depend on how far the list has been stretched.
    const zu::misc::Vector<float> back = TextureSize(m_Back->GetImage());
    const zu::misc::Vector<float> scroll = m_Scroll ? m_Scroll->GetPreferredSize() : zu::misc::Vector<float>(0, 0);
    const FloatInsets& insets = GetInsets();
    float widest = 0;
    for (const boost::intrusive_ptr<CLabelWidget>& line : m_Lines)
        widest = std::max(widest, line->GetPreferredSize().x);
    zu::misc::Vector<float> size(std::max(back.x, widest + scroll.x + insets.Left + insets.Right),
                                 std::max(back.y, scroll.y));
    // The height follows the configured number of rows, not the number of lines present; further
    // lines are reached by scrolling.
    if (m_Font)
        size.y = std::max(size.y, float(m_ListHeight) * GetLineHeight() + insets.Top + insets.Bottom);
    return size;
}

void CListWidget::OnChildAction(const char* action, CWidget* widget)
{
    CWidget::OnChildAction(action, widget);
    // Other children may report the same action, so the sender is compared with the list's own
    // bar.
    if (IsAction(action, "value_changed") && m_Scroll && widget == m_Scroll.get() && m_Font) {
        // A bar value of 2 with rows of 21 gives an offset of 42 pixels. Fractions are kept, so
        // the column can stop between two lines.
        m_ScrollOffset = std::max(0.0f, GetLineHeight() * m_Scroll->GetValue());
        UpdateLines();
    }
}

int CListWidget::LineAt(const zu::misc::Vector<int>& position) const
{
    // DoDraw moves the highlight right by the left inset; subtracting it here makes the area that
    // answers the mouse match the highlighted one.
    const float x = float(position.x) - GetInsets().Left;
    const float y = float(position.y);
    for (size_t i = 0; i < m_Lines.size(); ++i)
        if (m_Lines[i]->GetPoly().IsContains(x, y))
            return int(i);
    return -1;
}

bool CListWidget::OnMouseMove(const zu::misc::Vector<int>& position, int keyboardState, bool broadcast)
{
    const bool taken = CWidget::OnMouseMove(position, keyboardState, broadcast);
    // Becomes -1 when the pointer is off the lines, which takes the hover colour away again. This
    // also happens for broadcast moves, for which the base's answer is returned so that the list
    // does not claim them.
    m_OverLine = LineAt(position);
    UpdateLinesColors();
    return broadcast ? taken : true;
}

bool CListWidget::OnMouseDown(const zu::misc::Vector<int>& position, MouseButtons button, int keyboardState,
                              bool broadcast)
{
    // Child widgets come first, so a press the scroll bar takes does not also select a line.
    if (CWidget::OnMouseDown(position, button, keyboardState, broadcast))
        return true;
    // A press in the bar's strip that the bar refused is handed back as not taken, before the
    // lines are tested.
    if (m_Scroll && !(m_Scroll->GetFlags() & FlagHidden) && float(position.x) >= m_Back->GetSize().x)
        return false;
    const int line = LineAt(position);
    if (line >= 0) {
        // Sound belongs to the mouse press; selecting through SelectLine from elsewhere is silent.
        // A press beside the lines keeps the selection but still counts as taken.
        PlaySound(m_SoundOnSelect);
        SelectLine(line, true);
    }
    UpdateLinesColors();
    return true;
}

bool CListWidget::OnMouseWheel(const zu::misc::Vector<int>& position, int delta, int keyboardState, bool broadcast)
{
    if (CWidget::OnMouseWheel(position, delta, keyboardState, broadcast))
        return true;
    return PassWheelToScroll(m_Scroll.get(), position, delta, keyboardState, broadcast);
}

void CListWidget::Load(const zu::core::CSettingsGroup& node, const zu::core::CSettingsGroup& templates)
{
    // The parts of construction or of an earlier Load give way to the new ones.
    RemoveWidget(m_Back.get());
    if (m_Scroll)
        RemoveWidget(m_Scroll.get());
    // Clears the removed parts out at once instead of leaving them until a later update. m_Back
    // still points to the old background, which the layout calls made by AddLine below need until
    // it is replaced.
    RemoveDeadWidgets();

    const zu::core::CSettingsGroup& look = GetTemplate(node, templates, "list_template");
    ReadId(look, "sound_on_select", m_SoundOnSelect);
    SetInsets(ReadInsets(look.GetChild("insets"), FloatInsets()));
    m_LabelInsets = ReadInsets(look.GetChild("label_insets"), m_LabelInsets);
    const struct
    {
        const char* key;
        ListColors slot;
    } colours[] = {
        {"color_text_normal", ListColorTextNormal},
        {"color_text_selected", ListColorTextSelected},
        {"color_text_over", ListColorTextOver},
        {"color_selection", ListColorSelection},
    };
    for (const auto& colour : colours) {
        zu::graphics::Color value(0, 0, 0, 0);
        look.GetValue(colour.key, value);
        m_Colors[colour.slot] = value;
    }
    IdString font;
    ReadId(look, "font", font);
    // Must come before the strings are read, as AddLine discards text while there is no font.
    m_Font = zu::core::g_FontManager::Instance().GetItem(font.c_str());

    int listHeight = 0;
    ReadNumber(node, "list_height", listHeight);
    SetListHeight(listHeight);

    m_Scroll.reset();
    if (!look.GetValue("scroll_template").empty()) {
        // The list template serves as the bar's node: it names the scroll
        // template and gives the bar's numbers and common attributes.
        m_Scroll.reset(new CScrollWidget());
        m_Scroll->Load(look, templates);
        m_Scroll->AddFlags(FlagHidden | FlagDisabled);
        m_Scroll->SetMouseWheelK(1);
        // The bar's value counts lines, so a step of 1 moves the column by one row.
        if (m_Font)
            m_Scroll->SetButtonValue(1);
    }

    // Read before the strings, because AddLine gives new labels the justification of the moment.
    // "center" serves both axes as the last choice; an axis without a matching word keeps its
    // earlier setting.
    const std::string& justification = look.GetValue("justification");
    if (Contains(justification, "left"))
        m_JustificationH = JustifyLeft;
    else if (Contains(justification, "right"))
        m_JustificationH = JustifyRight;
    else if (Contains(justification, "center"))
        m_JustificationH = JustifyCenterH;
    if (Contains(justification, "top"))
        m_JustificationV = JustifyTop;
    else if (Contains(justification, "bottom"))
        m_JustificationV = JustifyBottom;
    else if (Contains(justification, "center"))
        m_JustificationV = JustifyCenterV;

    if (const zu::core::CSettingsGroup* strings = node.GetChildRef("strings"))
        for (const zu::core::CSettingsGroup* entry = strings->GetFirstChildRef(); entry;
             entry = entry->GetNextSiblingRef())
            if (entry->GetId() == zu::core::CSettingsGroup::IdString("string")) {
                std::wstring text;
                entry->GetValue("text", text);
                AddLine(text);
            }

    m_Back = MakeImagePart(ReadImage(look, "background"));

    // Measured once the strings and background are in place, as the widest line and the image both
    // count.
    const zu::misc::Vector<float> preferred = GetPreferredSize();
    SetSize(preferred.x, preferred.y);
    AddParts();

    // Without the key the first line is selected and the parent is told; -1 starts without a
    // selection. In an empty list index 0 is already past the end, so nothing happens.
    int selected = 0;
    ReadNumber(node, "selected", selected);
    SelectLine(selected, true);

    // Runs last, on a list that already has its lines, parts and size.
    CWidget::Load(node, templates);
}

void CListWidget::DoDraw(zu::graphics::CRenderer* renderer) const
{
    CWidget::DoDraw(renderer);
    const FloatInsets& insets = GetInsets();
    float right = GetSize().x - insets.Right;
    // The clip area ends before a visible bar: a list of 200 by 113 with insets of 4 and a bar 16
    // wide is clipped to 176 by 105, starting at (4, 4).
    if (m_Scroll && !(m_Scroll->GetFlags() & FlagHidden))
        right -= m_Scroll->GetPreferredSize().x;
    // The saved state is what lifts the clipping again at PopState, so nothing between the two may
    // return early.
    renderer->PushState();
    renderer->SetClipPoly(zu::misc::Poly4FromRect(
        zu::misc::Rect<float>(insets.Left, insets.Top, right - insets.Left, GetSize().y - insets.Bottom - insets.Top)));
    // The index can be -1 for no selection, or lie past the end after ClearLines, which leaves it
    // untouched.
    if (m_SelectedLine >= 0 && m_SelectedLine < int(m_Lines.size())) {
        // A copy, so shifting the corners does not move the label itself.
        zu::misc::Poly<4> highlight = m_Lines[size_t(m_SelectedLine)]->GetPoly();
        for (zu::misc::Vector<float>& corner : highlight.Points)
            corner.x += insets.Left;
        renderer->RenderFilledPoly4(highlight, GetListColor(ListColorSelection));
    }
    // Drawn after the highlight so that the text lies on top of it. Lines out of view are drawn
    // too and fall to the clipping.
    for (const boost::intrusive_ptr<CLabelWidget>& line : m_Lines)
        line->Draw(renderer);
    renderer->PopState();
}

} // namespace zu::gui
