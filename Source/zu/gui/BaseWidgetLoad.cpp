// Loading a widget from its node of the settings tree: the keys every
// widget understands, then its layout box with the child widgets.
#include "zu/gui/BaseWidget.h"
#include "zu/gui/LayoutBox.h"
#include "zu/gui/WidgetSettings.h"

namespace zu::gui {

void CBaseWidget::Load(const zu::core::CSettingsGroup& node, const zu::core::CSettingsGroup& templates)
{
    // The children's script widgets may take the node or the templates out
    // of their tree while they load: both stay until this load is done.
    const boost::shared_ptr<const zu::core::CSettingsGroup> heldNode = node.Hold();
    const boost::shared_ptr<const zu::core::CSettingsGroup> heldTemplates = templates.Hold();
    // An empty id keeps the one given at construction (the factory's is empty).
    IdString id;
    if (ReadId(node, "id", id) && !id.empty())
        m_Id = zu::StringConstPtr<IdString>(id);
    // Stored directly: no SetOffset, no re-layout while loading.
    ReadNumber(node, "x", m_Offset.x);
    ReadNumber(node, "y", m_Offset.y);
    if (node.IsValue("color"))
        node.GetValue("color", m_Color);
    const LayoutBoxPtr box(new CLayoutBox(this));
    ReplaceLayoutBox(box);
    box->Load(node, templates, this);
    std::wstring toolTip;
    node.GetValue("tool_tip_text", toolTip);
    if (!toolTip.empty())
        AddToolTip(toolTip);
}

} // namespace zu::gui
