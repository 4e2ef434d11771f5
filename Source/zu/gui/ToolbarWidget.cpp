/*
 * Lets the user drag a strip of widgets by any spot its children do not claim. A press stores the
 * grabbed point, moves and the release pass through DragTo to shift the offset, and a release or
 * CancelPress ends the drag. Load builds the background and takes the toolbar's size from it.
 */
#include "zu/gui/ToolbarWidget.h"

#include "zu/gui/DragLimits.h"
#include "zu/gui/WidgetSettings.h"

namespace zu::gui {

CToolbarWidget::CToolbarWidget()
    : CWidget(IdString(), 0, BroadcastOnMouseMove | BroadcastOnMouseUp)
{
}

CToolbarWidget::~CToolbarWidget() = default;

void CToolbarWidget::DragTo(const zu::misc::Vector<int>& position)
{
    // Positions come in the toolbar's own coordinates: keep the grabbed
    // point under the pointer, as far as the strip stays on the screen.
    const zu::misc::Vector<float> old = GetAbsPos(true);
    // With the toolbar at x 100, grabbed at 10 and the pointer now at 25, the wanted x is 115
    // before the limits apply.
    const zu::misc::Vector<float> moved = KeepInsideSource(
        zu::misc::Vector<float>(old.x + float(position.x) - m_GrabX, old.y + float(position.y) - m_GrabY), GetSize());
    // The offset is relative to the parent while the limits work on absolute positions, so only
    // the difference is carried over.
    const zu::misc::Vector<float>& offset = GetOffset();
    SetOffset(offset.x + (moved.x - old.x), offset.y + (moved.y - old.y));
}

bool CToolbarWidget::OnMouseMove(const zu::misc::Vector<int>& position, int keyboardState, bool broadcast)
{
    if (m_Dragging)
        DragTo(position);
    return CWidget::OnMouseMove(position, keyboardState, broadcast);
}

bool CToolbarWidget::OnMouseDown(const zu::misc::Vector<int>& position, MouseButtons button, int keyboardState,
                                 bool broadcast)
{
    // Children get the press first, so pressing a widget that handles it does not start a drag.
    if (CWidget::OnMouseDown(position, button, keyboardState, broadcast))
        return true;
    if (!m_CanDrag)
        return false;
    m_Dragging = true;
    m_GrabX = float(position.x);
    m_GrabY = float(position.y);
    return true;
}

bool CToolbarWidget::OnMouseUp(const zu::misc::Vector<int>& position, MouseButtons button, int keyboardState,
                               bool broadcast)
{
    // Applies the release position before the flag is cleared, so the strip ends where the pointer
    // let go.
    if (m_Dragging)
        DragTo(position);
    m_Dragging = false;
    return CWidget::OnMouseUp(position, button, keyboardState, broadcast);
}

void CToolbarWidget::CancelPress()
{
    m_Dragging = false;
    CWidget::CancelPress();
}

void CToolbarWidget::Load(const zu::core::CSettingsGroup& node, const zu::core::CSettingsGroup& templates)
{
    // A repeated Load would otherwise leave the former background among the children.
    if (m_Back)
        RemoveWidget(m_Back);
    // Without the key the current setting stays; any value other than "true" turns dragging off.
    if (node.IsValue("draggable"))
        m_CanDrag = node.GetValue("draggable") == "true";
    IdString back;
    ReadId(node, "back_image", back);
    m_Back.reset(new CImageWidget(back, IdString(), 0, 0));
    m_Back->GetImage().SetFlags(zu::graphics::CImage::FlagBoxImage);
    m_Back->SetOffset(0, 0);
    m_Back->SetAnchors(AnchorLeft | AnchorRight | AnchorTop | AnchorBottom);
    SetSize(m_Back->GetSize().x, m_Back->GetSize().y);
    AddWidget(m_Back);
    CWidget::Load(node, templates);
}

} // namespace zu::gui
