#pragma once
// A set of check boxes of which at most one is checked, laid out in
// columns. The group builds its buttons from its node, handles clicks on
// them itself and tells its parent "change_checked" when the selection
// changes; the buttons' own actions stop at the group. Layouts create it
// with the tag "radio_group_widget".
#include "zu/gui/CheckboxWidget.h"
#include "zu/gui/Widget.h"

#include <boost/intrusive_ptr.hpp>
#include <cstdint>
#include <string>
#include <vector>

namespace zu::graphics {
class CFont;
}

namespace zu::gui {

class CRadioButtonGroupWidget : public CWidget
{
public:
    // Columns are this far apart.
    static constexpr float kColumnGap = 10;

    // The texts and the font are accepted for scripts and not used: the
    // buttons come from Load.
    CRadioButtonGroupWidget(const std::wstring& = std::wstring(), const std::wstring& = std::wstring(),
                            const zu::graphics::CFont* = nullptr, const IdString& id = IdString(),
                            uint32_t layer = 0, int broadcastMask = 0);

    // Checks the button and announces it, even when it was checked already;
    // an index outside the buttons leaves all unchecked and says nothing.
    void Check(int index);
    // The first checked button; -1 when none is.
    int GetChecked() const;
    // Tells the parent "change_checked".
    void OnChangeChecked();
    // Unchecks every button.
    void ResetButtons();
    // Fills the columns top to bottom and sizes the group to them.
    void UpdateButtonOffsets();

    const std::vector<boost::intrusive_ptr<CCheckboxWidget>>& GetButtons() const { return m_Buttons; }
    uint32_t GetColumnsCount() const { return m_ColumnsCount; }

    // The extent of the buttons; (0, 0) without buttons.
    zu::misc::Vector<float> GetPreferredSize() const override;
    // The buttons' actions go no further.
    void OnChildAction(const char* action, CWidget* widget) override;
    // A click on a button that is not checked selects it; the buttons never
    // see the press.
    bool OnMouseDown(const zu::misc::Vector<int>& position, MouseButtons button, int keyboardState,
                     bool broadcast) override;
    // One button per child of "buttons", each loaded from the group's own
    // node and captioned by the child.
    void Load(const zu::core::CSettingsGroup& node, const zu::core::CSettingsGroup& templates) override;

private:
    std::vector<boost::intrusive_ptr<CCheckboxWidget>> m_Buttons;
    uint32_t m_ColumnsCount = 1;
};

} // namespace zu::gui
