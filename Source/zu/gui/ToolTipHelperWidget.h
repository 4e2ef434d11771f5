#pragma once
// The helper that gives a widget its tooltip: a hidden child laid over the
// whole widget and anchored to all four sides, so it follows every resize.
// Being hidden it draws nothing but is still hit-tested, and it asks for
// mouse moves in the broadcast pass. It holds the tooltip's text, with
// string-table references ("$12") expanded.
#include "zu/gui/Widget.h"
#include "zu/misc/StringTable.h"

#include <string>

namespace zu::gui {

class CToolTipHelperWidget : public CWidget
{
public:
    // Id "ToolTipHelperWidget", layer 0, mouse-move broadcasts, hidden.
    CToolTipHelperWidget();

    void SetText(const std::wstring& text) { m_Text = text; }
    // The expanded text.
    const wchar_t* GetText() const { return m_Text.c_str(); }

    void OnAdd(CBaseWidget* parent) override;

private:
    zu::misc::CLocalString m_Text;
};

} // namespace zu::gui
