/*
 * Pairs tab buttons with content widgets and shows one content at a time. Load creates the pairs,
 * sizes them through UpdatePanelsLayout, fits the background to them and makes the first choice
 * with SelectPanel. Later a button's "pressed" reaches OnChildAction, which finds its panel and
 * calls SelectPanel again. Layers keep the order: the background at 1, the contents at 2 and the
 * buttons from 3 up.
 */
#include "zu/gui/TabWidget.h"

#include "zu/gui/WidgetParts.h"
#include "zu/gui/WidgetSettings.h"

#include <algorithm>

namespace zu::gui {

namespace {

constexpr int kAllAnchors = CWidget::AnchorLeft | CWidget::AnchorRight | CWidget::AnchorTop | CWidget::AnchorBottom;

} // namespace

CTabWidget::CTabWidget(const IdString& id, uint32_t layer, int broadcastMask)
    : CWidget(id, layer, broadcastMask)
{
}

CTabWidget::~CTabWidget() = default;

// Layers fall with the index, so each tab lies over the next where they overlap: with three panels
// the buttons get 5, 4 and 3, above the contents at 2.
uint32_t CTabWidget::ButtonLayer(size_t index) const
{
    return uint32_t(m_Panels.size() + 2 - index);
}

// The last panel stands for the rest, since UpdatePanelsLayout gives the contents one size and
// must have run before. In a row, a 300 by 170 content under a 30 high button gives 300 by 200.
zu::misc::Vector<float> CTabWidget::GetPreferredSize() const
{
    if (m_Panels.empty())
        return zu::misc::Vector<float>(0, 0);
    const zu::misc::Vector<float>& content = m_Panels.back().m_Content->GetSize();
    const zu::misc::Vector<float>& button = m_Panels.back().m_Button->GetSize();
    if (m_AlignmentLeft)
        return zu::misc::Vector<float>(button.x + content.x, content.y);
    return zu::misc::Vector<float>(content.x, content.y + button.y);
}

void CTabWidget::Load(const zu::core::CSettingsGroup& node, const zu::core::CSettingsGroup& templates)
{
    // A second load starts from no panels rather than adding to them.
    for (const Panel& panel : m_Panels) {
        RemoveWidget(panel.m_Button);
        RemoveWidget(panel.m_Content);
    }
    m_Panels.clear();
    // With -1 here, the SelectPanel at the end neither takes panel 0 for already selected nor
    // looks up an old one in the new list.
    m_SelectedPanel = -1;
    if (m_Back)
        RemoveWidget(m_Back);
    m_Back.reset();

    const zu::core::CSettingsGroup& look = GetTemplate(node, templates, "tab_template");
    const FloatInsets insets = ReadInsets(look.GetNamedChild("tab_insets"), FloatInsets());
    ReadNumber(look, "tab_offset_left", m_TabOffsetLeft);
    ReadNumber(look, "tab_offset_right", m_TabOffsetRight);
    ReadNumber(look, "tab_offset_bottom", m_TabOffsetBottom);
    float space = 0;
    ReadNumber(look, "tab_space", space);
    if (look.IsValue("alignment_left"))
        m_AlignmentLeft = look.GetValue("alignment_left") == "true";

    const zu::core::CSettingsGroup& tabs = node.GetNamedChild("tabs");
    size_t count = 0;
    for (const zu::core::CSettingsGroup* tab = tabs.GetFirstChildRef(); tab; tab = tab->GetNextSiblingRef())
        if (tab->GetId() == IdString("tab"))
            ++count;
    // A script widget of a panel loads inside this walk and may change the tree.
    tabs.ForEachChild([&](const zu::core::CSettingsGroup& tab) {
        if (tab.GetId() != IdString("tab"))
            return;
        Panel panel;
        panel.m_Button.reset(new CButtonWidget(NoImage(), nullptr, IdString(), 0, 0));
        panel.m_Button->Load(look, templates);
        panel.m_Button->SetAnchors(AnchorLeft | AnchorTop);
        std::wstring caption;
        tab.GetValue("caption", caption);
        panel.m_Button->SetText(caption);
        const zu::misc::Vector<float> preferred = panel.m_Button->GetPreferredSize();
        panel.m_Button->SetSize(preferred.x, preferred.y);
        if (m_Panels.empty()) {
            if (m_AlignmentLeft)
                panel.m_Button->SetOffset(0, m_TabOffsetLeft);
            else
                panel.m_Button->SetOffset(m_TabOffsetLeft, 0);
        } else {
            // Each tab starts where the previous one ends, less the overlap: a previous tab at 5
            // that is 80 wide, with a space of 10, puts the next at 75.
            const CButtonWidget& previous = *m_Panels.back().m_Button;
            if (m_AlignmentLeft)
                panel.m_Button->SetOffset(0, previous.GetOffset().y + previous.GetSize().y - space);
            else
                panel.m_Button->SetOffset(previous.GetOffset().x + previous.GetSize().x - space, 0);
        }
        panel.m_Content.reset(new CWidget(IdString(), 0, 0));
        panel.m_Content->Load(tab, templates);
        panel.m_Content->SetInsets(insets);
        if (m_AlignmentLeft)
            panel.m_Content->SetOffset(panel.m_Button->GetSize().x, 0);
        else
            panel.m_Content->SetOffset(0, panel.m_Button->GetSize().y);
        panel.m_Content->SetLayer(2);
        // Matches what ButtonLayer gives once the list is full: m_Panels.size() is still this
        // panel's index, as it is pushed below.
        panel.m_Button->SetLayer(uint32_t(count + 2 - m_Panels.size()));
        m_Panels.push_back(panel);
    });
    // A column takes the width of its widest button, so the contents move again: the walk placed
    // each beside its own button.
    if (m_AlignmentLeft && !m_Panels.empty()) {
        float widest = 0;
        for (const Panel& panel : m_Panels)
            widest = std::max(widest, panel.m_Button->GetSize().x);
        for (const Panel& panel : m_Panels) {
            panel.m_Button->SetSize(widest, panel.m_Button->GetSize().y);
            panel.m_Content->SetOffset(widest, 0);
        }
    }
    if (m_Panels.empty())
        return;

    IdString back;
    ReadId(look, "back_image", back);
    m_Back.reset(new CImageWidget(back, IdString(), 0, 0));
    for (const Panel& panel : m_Panels) {
        panel.m_Content->SetAnchors(kAllAnchors);
        AddWidget(panel.m_Button);
    }
    UpdatePanelsLayout();
    const zu::misc::Vector<float> preferred = GetPreferredSize();
    SetSize(preferred.x, preferred.y);

    m_Back->SetLayer(1);
    m_Back->GetImage().SetFlags(m_Back->GetImage().GetFlags() | zu::graphics::CImage::FlagBoxImage |
                                zu::graphics::CImage::FlagIntDest);
    m_Back->SetAnchors(kAllAnchors);
    // The background starts tab_offset_bottom before the contents, so it reaches in under the
    // buttons. For a 300 by 200 widget with 30 high buttons and an offset of 4 it lies at y 26 and
    // is 174 high.
    const zu::misc::Vector<float>& last = m_Panels.back().m_Content->GetOffset();
    const zu::misc::Vector<float>& size = GetSize();
    if (m_AlignmentLeft) {
        m_Back->SetOffset(last.x - m_TabOffsetBottom, 0);
        m_Back->SetSize(size.x - last.x + m_TabOffsetBottom, size.y);
    } else {
        m_Back->SetOffset(0, last.y - m_TabOffsetBottom);
        m_Back->SetSize(size.x, size.y - last.y + m_TabOffsetBottom);
    }
    AddWidget(m_Back);
    // Each content starts hidden and disabled; SelectPanel uncovers one, and a "selected" number
    // out of range leaves none shown.
    for (const Panel& panel : m_Panels) {
        panel.m_Content->AddFlags(FlagHidden | FlagDisabled);
        AddWidget(panel.m_Content);
    }
    int selected = 0;
    ReadNumber(node, "selected", selected);
    SelectPanel(selected);
    CWidget::Load(node, templates);
}

void CTabWidget::UpdatePanelsLayout()
{
    if (m_Panels.empty())
        return;
    const CButtonWidget& lastButton = *m_Panels.back().m_Button;
    const zu::misc::Vector<float> back = m_Back ? m_Back->GetSize() : zu::misc::Vector<float>(0, 0);
    float width = 0;
    float height = 0;
    // Once the background is placed, its size less its overlap gives back the content area, which
    // acts as the minimum: 174 high with an offset of 4 gives 170. Along the tabs the minimum also
    // covers the last button and tab_offset_right.
    if (m_AlignmentLeft) {
        width = back.x - m_TabOffsetBottom;
        height = std::max(lastButton.GetOffset().y + lastButton.GetSize().y + m_TabOffsetRight, back.y);
    } else {
        width = std::max(lastButton.GetOffset().x + lastButton.GetSize().x + m_TabOffsetRight, back.x);
        height = back.y - m_TabOffsetBottom;
    }
    // A panel's layout may ask a script (a mini-game's preferred size) that
    // loads this widget again: the panels are held apart from the list, and
    // one that left it is passed over (its content is no child yet while
    // the widget loads, so it is not marked removed).
    const std::vector<Panel> panels = m_Panels;
    const auto listed = [this](const Panel& panel) {
        return std::any_of(m_Panels.begin(), m_Panels.end(),
                           [&panel](const Panel& other) { return other.m_Content == panel.m_Content; });
    };
    for (const Panel& panel : panels) {
        if (!listed(panel))
            continue;
        panel.m_Content->UpdateLayout();
        width = std::max(width, panel.m_Content->GetSize().x);
        height = std::max(height, panel.m_Content->GetSize().y);
    }
    for (const Panel& panel : panels) {
        if (!listed(panel))
            continue;
        panel.m_Content->SetSize(width, height);
        panel.m_Content->UpdateLayoutOffsets();
    }
}

// Ignores an index out of range and the panel already shown, so the parent hears only real
// changes.
void CTabWidget::SelectPanel(int index)
{
    if (index < 0 || size_t(index) >= m_Panels.size() || index == m_SelectedPanel)
        return;
    const Panel& chosen = m_Panels[size_t(index)];
    chosen.m_Content->RemFlags(FlagHidden | FlagDisabled);
    // The disabled button cannot be pressed again while its panel shows; it goes on top so that
    // the overlap of its neighbours does not cover it.
    chosen.m_Button->DisableButton(true);
    chosen.m_Button->SetLayer(LayerAlwaysOnTop);
    if (m_SelectedPanel >= 0) {
        const Panel& old = m_Panels[size_t(m_SelectedPanel)];
        old.m_Content->AddFlags(FlagHidden | FlagDisabled);
        old.m_Button->DisableButton(false);
        old.m_Button->SetLayer(ButtonLayer(size_t(m_SelectedPanel)));
    }
    // The index is set before the parent is told, so a handler that asks for the selected panel
    // gets the new one.
    m_SelectedPanel = index;
    OnPanelSelected();
}

void CTabWidget::OnPanelSelected()
{
    TellParent(*this, "panel_selected");
}

void CTabWidget::OnChildAction(const char* action, CWidget* widget)
{
    CWidget::OnChildAction(action, widget);
    if (!widget || !IsAction(action, "pressed"))
        return;
    for (size_t i = 0; i < m_Panels.size(); ++i)
        if (m_Panels[i].m_Button.get() == widget) {
            SelectPanel(int(i));
            // Stops at once, since the parent told by SelectPanel may have changed the panels.
            return;
        }
}

CWidget* CTabWidget::GetPanelContent(int index) const
{
    return index >= 0 && size_t(index) < m_Panels.size() ? m_Panels[size_t(index)].m_Content.get() : nullptr;
}

CWidget* CTabWidget::GetPanelContent(const IdString& id) const
{
    return GetPanelContent(GetPanelNumber(id));
}

CWidget* CTabWidget::GetPanelButton(int index) const
{
    return index >= 0 && size_t(index) < m_Panels.size() ? m_Panels[size_t(index)].m_Button.get() : nullptr;
}

// The first panel wins when ids repeat; an unknown id gives -1, which GetPanelContent turns into
// null.
int CTabWidget::GetPanelNumber(const IdString& id) const
{
    for (size_t i = 0; i < m_Panels.size(); ++i)
        if (m_Panels[i].m_Content->GetId() == id)
            return int(i);
    return -1;
}

} // namespace zu::gui
