/*
 * Shows a column of buttons, one per menu item, and ends itself after one use. SetMenuItems builds
 * the buttons in the order of the items, so one index serves both lists, and OnChildAction relies
 * on that to turn a pressed button into its item. A choice is stored, reported to the parent and
 * followed by the dead flag; a left press outside sets the flag without a report.
 */
#include "zu/gui/ContextMenu.h"

#include "zu/graphics/Renderer.h"
#include "zu/gui/ApplicationLink.h"
#include "zu/gui/WidgetParts.h"

#include <algorithm>

namespace zu::gui {

CContextMenu::CContextMenu(const std::string& buttonTemplate, const zu::core::CSettingsGroup& templates,
                           const IdString& id, uint32_t layer)
    : CWidget(id, layer, BroadcastOnMouseDown)
    , m_ButtonTemplate(buttonTemplate)
    , m_Templates(templates)
{
}

CContextMenu::~CContextMenu() = default;

void CContextMenu::SetMenuItems(const std::vector<MenuItem>& items)
{
    for (const boost::intrusive_ptr<CButtonWidget>& button : m_Buttons)
        RemoveWidget(button);
    m_Buttons.clear();
    // The selection points into m_Items, so it is cleared before the assignment below replaces
    // what it pointed at.
    m_SelectedItem = nullptr;
    m_Items = items;

    zu::core::CSettingsGroup look;
    look.AddValue("button_template", m_ButtonTemplate);
    // Stacks the buttons: heights of 20 and 24 put them at 0 and 20 and make the menu 44 high.
    float y = 0;
    for (const MenuItem& item : m_Items) {
        const boost::intrusive_ptr<CButtonWidget> button(new CButtonWidget(NoImage(), nullptr, IdString(), 0, 0));
        button->Load(look, m_Templates);
        button->SetText(item.first);
        const zu::misc::Vector<float> preferred = button->GetPreferredSize();
        button->SetSize(preferred.x, preferred.y);
        button->SetOffset(0, y);
        m_Buttons.push_back(button);
        AddWidget(button);
        y += button->GetSize().y;
    }
    const zu::misc::Vector<float> preferred = GetPreferredSize();
    SetSize(preferred.x, preferred.y);
    // A second pass, because the widest button is known only after all of them have been made.
    for (const boost::intrusive_ptr<CButtonWidget>& button : m_Buttons) {
        button->SetSize(GetSize().x, button->GetSize().y);
        button->SetAnchors(AnchorLeft | AnchorRight | AnchorTop);
    }
}

zu::misc::Vector<float> CContextMenu::GetPreferredSize() const
{
    zu::misc::Vector<float> size(0, 0);
    for (const boost::intrusive_ptr<CButtonWidget>& button : m_Buttons) {
        size.x = std::max(size.x, button->GetSize().x);
        size.y += button->GetSize().y;
    }
    return size;
}

void CContextMenu::SetSize(float width, float height)
{
    // The buttons' extent is the lower limit, so no request can cut them off.
    const zu::misc::Vector<float> preferred = GetPreferredSize();
    CWidget::SetSize(std::max(width, preferred.x), std::max(height, preferred.y));
}

void CContextMenu::SetOffsetByCursorPos(const zu::misc::Vector<int>& position)
{
    float x = float(position.x);
    float y = float(position.y);
    const CApplicationLink* link = GetApplicationLink();
    if (const zu::graphics::CRenderer* renderer = link ? link->GetRenderer() : nullptr) {
        const zu::misc::Rect<float> active = renderer->GetActiveRect();
        // Opens to the other side of the cursor when there is no room. With an active width of
        // 800, a cursor at 750 and a menu 100 wide, only 50 remain, so x becomes 650. This needs
        // the final size, so the items must be set first.
        if (GetSize().x > active.width - x)
            x -= GetSize().x;
        if (GetSize().y > active.height - y)
            y -= GetSize().y;
    }
    SetOffset(x, y);
}

void CContextMenu::OnChildAction(const char* action, CWidget* widget)
{
    if (!IsAction(action, "pressed"))
        return;
    for (size_t i = 0; i < m_Buttons.size(); ++i)
        if (m_Buttons[i].get() == widget) {
            // Set before the parent is told, so its handler can read the choice. The pointer holds
            // until the items are next replaced.
            m_SelectedItem = &m_Items[i];
            TellParent(*this, "menu_item_selected");
            AddFlags(FlagDead);
            return;
        }
}

bool CContextMenu::OnMouseDown(const zu::misc::Vector<int>& position, MouseButtons button, int keyboardState,
                               bool broadcast)
{
    // The broadcast mask lets presses outside reach the menu; the position counts from its own top
    // left corner. Other mouse buttons leave it open.
    if (button == LeftButton &&
        (position.x < 0 || position.x >= int(GetSize().x) || position.y < 0 || position.y >= int(GetSize().y)))
        AddFlags(FlagDead);
    return CWidget::OnMouseDown(position, button, keyboardState, broadcast);
}

} // namespace zu::gui
