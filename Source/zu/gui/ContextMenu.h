#pragma once
// The context menu: a pop-up stack of equally wide buttons, one per item,
// all from one button template. Code creates it, fills it, places it at the
// cursor (flipped left or up where it would leave the drawing area) and adds
// it to a window. A pressed item is told to the parent as
// "menu_item_selected"; the menu then ends itself, as it does on a left
// press outside it. Other actions of its buttons stop here.
#include "zu/core/SettingsGroup.h"
#include "zu/gui/ButtonWidget.h"
#include "zu/gui/Widget.h"

#include <boost/intrusive_ptr.hpp>

#include <string>
#include <utility>
#include <vector>

namespace zu::gui {

class CContextMenu : public CWidget
{
public:
    // A caption and a pointer the menu hands back untouched.
    typedef std::pair<std::wstring, void*> MenuItem;

    // The templates group must outlive the menu.
    CContextMenu(const std::string& buttonTemplate, const zu::core::CSettingsGroup& templates,
                 const IdString& id = IdString(), uint32_t layer = 0);
    ~CContextMenu() override;

    void SetMenuItems(const std::vector<MenuItem>& items);
    // The chosen item; null before a choice and after SetMenuItems.
    const MenuItem* GetSelectedItem() const { return m_SelectedItem; }
    // Opens left of or above the point where the menu would leave the
    // renderer's active area.
    void SetOffsetByCursorPos(const zu::misc::Vector<int>& position);

    // Never smaller than the buttons need.
    void SetSize(float width, float height) override;
    zu::misc::Vector<float> GetPreferredSize() const override;
    void OnChildAction(const char* action, CWidget* widget) override;
    bool OnMouseDown(const zu::misc::Vector<int>& position, MouseButtons button, int keyboardState,
                     bool broadcast) override;

    const std::vector<boost::intrusive_ptr<CButtonWidget>>& GetButtons() const { return m_Buttons; }

private:
    std::vector<MenuItem> m_Items;
    std::vector<boost::intrusive_ptr<CButtonWidget>> m_Buttons;
    const MenuItem* m_SelectedItem = nullptr;
    std::string m_ButtonTemplate;
    const zu::core::CSettingsGroup& m_Templates;
};

} // namespace zu::gui
