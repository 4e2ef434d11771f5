/*
 * Takes a window's place among its parent window's widgets and draws it from there, holding it
 * until the parent removes the widget.
 */
#include "game/DrawWindowWidget.h"

namespace game {

CDrawWindowWidget::CDrawWindowWidget(const zu::gui::CBaseWindow::WindowPtr& window)
    : CWidget(IdString(), 0, 0), m_Window(window)
{
    if (!m_Window)
        return;
    const zu::misc::Vector<float> offset = m_Window->GetOffset();
    const zu::misc::Vector<float> size = m_Window->GetSize();
    SetOffset(offset.x, offset.y);
    SetSize(size.x, size.y);
    // Must follow the reading of the offset above: the widget carries it now, and keeping both
    // would shift the window twice.
    m_Window->SetOffset(0, 0);
    if (zu::gui::CBaseWindow* parent = m_Window->GetParentWindow())
        parent->AddWidget(WidgetPtr(this));
}

void CDrawWindowWidget::DoDraw(zu::graphics::CRenderer* renderer) const
{
    CWidget::DoDraw(renderer);
    if (!m_Window || m_Drawing)
        return;
    m_Drawing = true;
    m_Window->Draw(renderer);
    m_Drawing = false;
}

void CDrawWindowWidget::OnRemove()
{
    CWidget::OnRemove();
    m_Window.reset();
}

} // namespace game
