#include "zu/gui/Widget.h"

#include "zu/gui/WidgetSettings.h"

#include <cmath>

namespace zu::gui {

namespace {

// One axis of re-anchoring. start and extent are the widget's position and
// size on the axis, oldParent and newParent the parent's extent before and
// after. Without an anchor on the axis both scale with the parent; an old
// extent of 0 gives no ratio, and the axis keeps its values.
void Reanchor(bool nearEdge, bool farEdge, float oldParent, float newParent, float& start, float& extent)
{
    const float farMargin = oldParent - (start + extent);
    if (nearEdge && farEdge) {
        extent = newParent - farMargin - start;
    } else if (farEdge) {
        start = newParent - farMargin - extent;
    } else if (!nearEdge) {
        const float newStart = start * newParent / oldParent;
        const float newExtent = extent * newParent / oldParent;
        if (std::isfinite(newStart) && std::isfinite(newExtent)) {
            start = newStart;
            extent = newExtent;
        }
    }
}

} // namespace

CWidget::CWidget(const IdString& id, uint32_t layer, int broadcastMask)
    : CBaseWidget(id), m_Layer(layer), m_BroadcastMask(broadcastMask)
{
}

void CWidget::SetLayer(uint32_t layer)
{
    m_Layer = layer;
    if (m_Parent)
        m_Parent->OnChildLayerChanged(this);
}

int CWidget::GetChildrenBroadcastMask() const
{
    int mask = m_BroadcastMask;
    for (ConstWidgetIterator child = GetWidgets(); !child.IsEnd(); child.Next())
        mask |= child.Get()->GetChildrenBroadcastMask();
    return mask;
}

void CWidget::LayInFront(CWidget* sibling)
{
    if (m_Parent)
        m_Parent->LayChildWidgetInFront(this, sibling);
}

zu::misc::Vector<float> CWidget::GetAbsPos(bool throughWindows) const
{
    if (!m_Parent)
        return GetOffset();
    return GetOffset() + m_Parent->GetAbsPos(throughWindows);
}

void CWidget::SetChildFocused(CWidget* widget)
{
    if (m_Parent)
        m_Parent->SetChildFocused(widget);
}

void CWidget::OnChildAction(const char* action, CWidget* widget)
{
    if (m_Parent)
        m_Parent->OnChildAction(action, widget);
}

void CWidget::Load(const zu::core::CSettingsGroup& node, const zu::core::CSettingsGroup& templates)
{
    CBaseWidget::Load(node, templates);
    // Stored without telling a parent: a widget being loaded has none yet.
    ReadNumber(node, "layer", m_Layer);
}

void CWidget::OnAdd(CBaseWidget* parent)
{
    m_Parent = parent;
}

void CWidget::OnRemove()
{
    m_Parent = nullptr;
}

void CWidget::OnFocus(bool focused)
{
    m_Focused = focused;
}

void CWidget::OnParentResize(float oldWidth, float oldHeight)
{
    if (!m_Parent)
        return;
    const zu::misc::Vector<float> parentSize = m_Parent->GetSize();
    float x = GetOffset().x;
    float y = GetOffset().y;
    float width = GetSize().x;
    float height = GetSize().y;
    Reanchor(m_Anchors & AnchorLeft, m_Anchors & AnchorRight, oldWidth, parentSize.x, x, width);
    Reanchor(m_Anchors & AnchorTop, m_Anchors & AnchorBottom, oldHeight, parentSize.y, y, height);
    if (x != GetOffset().x || y != GetOffset().y)
        SetOffset(x, y);
    if (width != GetSize().x || height != GetSize().y)
        SetSize(width, height);
}

} // namespace zu::gui
