#pragma once
// The helper that gives a widget its tooltip: a hidden child laid over the
// whole widget and anchored to all four sides, so it follows every resize.
// Being hidden it draws nothing but is still hit-tested, and it asks for
// mouse moves in the broadcast pass. When the pointer has rested over it for
// more than kDelay milliseconds of the time manager, it asks the top window
// to show its text just below the pointer; when the pointer leaves, it hides
// the tooltip again. Each hover shows at most one tooltip, and only when the
// helper's window is the top window.
#include "zu/gui/Widget.h"
#include "zu/misc/StringTable.h"

#include <cstdint>
#include <string>

namespace zu::gui {

class CToolTipHelperWidget : public CWidget
{
public:
    // How long the pointer rests before the tooltip shows, in milliseconds.
    static constexpr uint32_t kDelay = 500;
    // How far below the pointer the tooltip's top edge lies.
    static constexpr int kOffsetBelowPointer = 30;

    // Id "ToolTipHelperWidget", layer 0, mouse-move broadcasts, hidden.
    CToolTipHelperWidget();

    // String-table references ("$12") are expanded at once.
    void SetText(const std::wstring& text) { m_Text = text; }
    // The expanded text.
    const wchar_t* GetText() const { return m_Text.c_str(); }
    // Cancels a pending tooltip.
    void StopShowToolTip() { m_HoverStart = 0; }

    // Times the hover in the hit-test pass; the broadcast pass of a move
    // outside hides a shown tooltip. Always false: the move goes on to the
    // widgets below.
    bool OnMouseMove(const zu::misc::Vector<int>& position, int keyboardState, bool broadcast) override;
    // Shows the tooltip once the hover has lasted long enough.
    void DoUpdate() override;
    void OnAdd(CBaseWidget* parent) override;

private:
    // Time of the time manager when the pointer came; 0 while no hover is timed.
    uint32_t m_HoverStart = 0;
    // A tooltip was asked for (or tried) since the pointer came.
    bool m_Shown = false;
    // The last pointer position over the helper, in its coordinates.
    zu::misc::Vector<int> m_HoverPoint;
    zu::misc::CLocalString m_Text;
};

} // namespace zu::gui
