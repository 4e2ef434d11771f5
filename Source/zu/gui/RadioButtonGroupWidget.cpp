/*
 * Keeps a set of checkboxes of which at most one is checked through the group, and lays them out
 * in columns. Load builds the buttons, clears them and places them; afterwards Check or a click
 * clears them all, checks one and sends "change_checked" to the parent. The checked index is not
 * stored: GetChecked reads it from the buttons, whose order in m_Buttons is also the layout order.
 */
#include "zu/gui/RadioButtonGroupWidget.h"

#include "zu/gui/WidgetParts.h"
#include "zu/gui/WidgetSettings.h"

#include <algorithm>

namespace zu::gui {

namespace {

// The fade of each button's check mark.
constexpr float kButtonCheckTime = 5.0f;

} // namespace

// The two strings and the font are accepted but not used; buttons come from Load.
CRadioButtonGroupWidget::CRadioButtonGroupWidget(const std::wstring&, const std::wstring&,
                                                 const zu::graphics::CFont*, const IdString& id, uint32_t layer,
                                                 int broadcastMask)
    : CWidget(id, layer, broadcastMask)
{
}

void CRadioButtonGroupWidget::Check(int index)
{
    // Clearing comes before the range check, so an index such as -1 leaves nothing checked, and
    // that change is not reported. A valid index is reported even if that button was checked
    // before.
    ResetButtons();
    if (index < 0 || index >= int(m_Buttons.size()))
        return;
    m_Buttons[size_t(index)]->Check(true, true);
    OnChangeChecked();
}

int CRadioButtonGroupWidget::GetChecked() const
{
    for (size_t i = 0; i < m_Buttons.size(); ++i)
        if (m_Buttons[i]->IsChecked())
            return int(i);
    return -1;
}

void CRadioButtonGroupWidget::OnChangeChecked()
{
    TellParent(*this, "change_checked");
}

void CRadioButtonGroupWidget::ResetButtons()
{
    for (const boost::intrusive_ptr<CCheckboxWidget>& button : m_Buttons)
        button->Check(false, true);
}

void CRadioButtonGroupWidget::UpdateButtonOffsets()
{
    if (m_Buttons.empty()) {
        SetSize(0, 0);
        return;
    }
    const uint32_t count = uint32_t(m_Buttons.size());
    // Rounded up so that no button is left over: 7 buttons in 3 columns give 3 per column, placed
    // 3, 3 and 1. Fewer columns than asked may result, as 5 buttons in 4 columns go 2, 2 and 1.
    // The column count must not be 0 here; Load turns 0 into 1.
    const uint32_t perColumn = count / m_ColumnsCount + (count % m_ColumnsCount != 0 ? 1 : 0);
    float x = 0;
    float y = 0;
    uint32_t inColumn = 0;
    float widest = 0;
    zu::misc::Vector<float> extent(0, 0);
    for (const boost::intrusive_ptr<CCheckboxWidget>& button : m_Buttons) {
        // The wrap is tested before a button is placed, so widest still belongs to the finished
        // column and a new column starts only when a button needs it.
        if (inColumn == perColumn) {
            x += widest + kColumnGap;
            y = 0;
            inColumn = 0;
            widest = 0;
        }
        button->SetOffset(x, y);
        const zu::misc::Vector<float>& size = button->GetSize();
        ++inColumn;
        y += size.y;
        widest = std::max(widest, size.x);
        // The extent is the farthest right and bottom edge of the buttons, so it includes no gap
        // after the last column.
        extent.x = std::max(extent.x, button->GetOffset().x + size.x);
        extent.y = std::max(extent.y, button->GetOffset().y + size.y);
    }
    SetSize(extent.x, extent.y);
}

zu::misc::Vector<float> CRadioButtonGroupWidget::GetPreferredSize() const
{
    // Measured from the offsets the buttons have now, without laying them out again; an empty
    // group gives 0 by 0.
    zu::misc::Vector<float> extent(0, 0);
    for (const boost::intrusive_ptr<CCheckboxWidget>& button : m_Buttons) {
        extent.x = std::max(extent.x, button->GetOffset().x + button->GetSize().x);
        extent.y = std::max(extent.y, button->GetOffset().y + button->GetSize().y);
    }
    return extent;
}

// Actions from the buttons end here instead of going on to the parent, which hears of a change
// through OnChangeChecked.
void CRadioButtonGroupWidget::OnChildAction(const char*, CWidget*) {}

bool CRadioButtonGroupWidget::OnMouseDown(const zu::misc::Vector<int>& position, MouseButtons, int, bool)
{
    for (const boost::intrusive_ptr<CCheckboxWidget>& button : m_Buttons) {
        // A click on the button already checked is passed over: it neither unchecks it nor reports
        // again, and returns false unless another unchecked button holds the point.
        if (!button->GetPoly().IsContains(float(position.x), float(position.y)) || button->IsChecked())
            continue;
        ResetButtons();
        button->Check(true, true);
        OnChangeChecked();
        return true;
    }
    return false;
}

void CRadioButtonGroupWidget::Load(const zu::core::CSettingsGroup& node, const zu::core::CSettingsGroup& templates)
{
    const zu::core::CSettingsGroup* buttons = node.GetChildRef("buttons", false);
    int columns = 1;
    ReadNumber(node, "columns_count", columns);
    // Stored unsigned: a negative count gives one button per column.
    m_ColumnsCount = columns == 0 ? 1 : uint32_t(columns);

    // The buttons of an earlier Load leave the group with the list.
    for (const boost::intrusive_ptr<CCheckboxWidget>& button : m_Buttons)
        RemoveWidget(button.get());
    // Done while m_Buttons still holds its references, so the old buttons outlive their removal
    // from the group.
    RemoveDeadWidgets();
    m_Buttons.clear();

    // Each button loads the group's node, whose script widgets may change the tree.
    if (buttons)
        buttons->ForEachChild([&](const zu::core::CSettingsGroup& entry) {
            // The look comes from the group's node, the same for all buttons; the entry supplies
            // just the caption, set after Load so that it has the last word.
            const boost::intrusive_ptr<CCheckboxWidget> button(new CCheckboxWidget());
            button->Load(node, templates);
            std::wstring caption;
            entry.GetValue("caption", caption);
            button->SetText(caption);
            button->SetCheckTime(kButtonCheckTime);
            AddWidget(button);
            m_Buttons.push_back(button);
        });
    // Whatever the shared node set on the buttons, the group starts with none checked and without
    // a report.
    ResetButtons();
    // Placed only now, when loading and captions can no longer change the button sizes the layout
    // reads.
    UpdateButtonOffsets();
    CWidget::Load(node, templates);
}

} // namespace zu::gui
