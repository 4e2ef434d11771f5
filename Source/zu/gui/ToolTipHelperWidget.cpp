/*
 * Times how long the pointer stays over the helper and has the top window show or hide the text.
 * OnMouseMove records the hover, DoUpdate checks its age, and m_Shown blocks a second showing
 * until a broadcast move outside resets the state.
 */
#include "zu/gui/ToolTipHelperWidget.h"

#include "zu/core/TimeManager.h"
#include "zu/gui/ApplicationLink.h"
#include "zu/gui/Window.h"

namespace zu::gui {

namespace {

uint32_t Now()
{
    return static_cast<uint32_t>(zu::core::g_TimeManager::Instance().GetTime());
}

} // namespace

CToolTipHelperWidget::CToolTipHelperWidget() : CWidget("ToolTipHelperWidget", 0, BroadcastOnMouseMove)
{
    AddFlags(FlagHidden);
}

void CToolTipHelperWidget::OnAdd(CBaseWidget* parent)
{
    CWidget::OnAdd(parent);
    SetAnchors(AnchorLeft | AnchorRight | AnchorTop | AnchorBottom);
}

bool CToolTipHelperWidget::OnMouseMove(const zu::misc::Vector<int>& position, int, bool broadcast)
{
    const bool inside = IsInside(position);
    if (!broadcast) {
        // Only the first move starts the clock; later ones just update the point, so moving about
        // inside does not prolong the wait.
        if (inside && m_HoverStart == 0)
            m_HoverStart = Now();
        if (inside)
            m_HoverPoint = position;
        return false;
    }
    if (inside)
        return false;
    if (m_Shown) {
        if (CWindow* const top = dynamic_cast<CWindow*>(GetTopWindow().get()))
            top->HideToolTip();
        m_Shown = false;
    }
    m_HoverStart = 0;
    return false;
}

void CToolTipHelperWidget::DoUpdate()
{
    CWidget::DoUpdate();
    if (m_HoverStart == 0 || m_Shown)
        return;
    // A hover begun at 1000 still waits at 1500 and shows at 1501.
    if (Now() - m_HoverStart <= kDelay)
        return;
    const zu::misc::Vector<float> relative = GetAbsPos(false);
    const boost::intrusive_ptr<CBaseWindow> top = GetTopWindow();
    const CBaseWidget* node = GetParentWidget();
    const CBaseWindow* window = nullptr;
    // Climbs to the nearest enclosing window. A node that is neither a window nor a CWidget offers
    // no parent to follow, which ends the search with null.
    while (node && !(window = dynamic_cast<const CBaseWindow*>(node))) {
        const CWidget* const widget = dynamic_cast<const CWidget*>(node);
        node = widget ? widget->GetParentWidget() : nullptr;
    }
    if (window && window == top.get())
        if (CWindow* const shown = dynamic_cast<CWindow*>(top.get()))
            shown->ShowToolTip(zu::misc::Vector<int>(zu::misc::TruncateToInt(float(m_HoverPoint.x) + relative.x),
                                                     zu::misc::TruncateToInt(float(m_HoverPoint.y) + relative.y) +
                                                         kOffsetBelowPointer),
                               m_Text.c_str());
    // Done even when no tooltip could be shown, so the attempt is not repeated on every update
    // while the pointer stays.
    m_HoverStart = 0;
    m_Shown = true;
}

} // namespace zu::gui
