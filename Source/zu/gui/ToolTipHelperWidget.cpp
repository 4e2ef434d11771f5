#include "zu/gui/ToolTipHelperWidget.h"

namespace zu::gui {

CToolTipHelperWidget::CToolTipHelperWidget() : CWidget("ToolTipHelperWidget", 0, BroadcastOnMouseMove)
{
    AddFlags(FlagHidden);
}

void CToolTipHelperWidget::OnAdd(CBaseWidget* parent)
{
    CWidget::OnAdd(parent);
    SetAnchors(AnchorLeft | AnchorRight | AnchorTop | AnchorBottom);
}

} // namespace zu::gui
