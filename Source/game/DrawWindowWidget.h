#pragma once
// A stand-in that keeps a window on screen after it left the window stack.
// A parent window lets go of a child window the moment it is removed, and
// the window is then neither updated nor drawn; the closing effects
// (Effects.h) still want to animate it on its way out. This widget takes the
// window's place among the parent window's widgets, with its offset and
// size, and draws the window inside its own transform, so that moving,
// scaling or fading the widget moves, scales or fades the window. The
// effects mark it dead when they are done; the parent then drops it, and
// the window goes with it unless someone else still holds it.
#include "zu/gui/BaseWindow.h"
#include "zu/gui/Widget.h"

namespace game {

class CDrawWindowWidget : public zu::gui::CWidget
{
public:
    // Takes over the window's offset and size, sets the window's own offset
    // to (0, 0) so that it draws where it was, and joins the window's parent
    // window when it has one (without one it is not shown anywhere).
    explicit CDrawWindowWidget(const zu::gui::CBaseWindow::WindowPtr& window);

    // The widget's own drawing (outline, children), then the whole window;
    // not again while that window draws, should the widget have been moved
    // inside it (a script may move widgets anywhere).
    void DoDraw(zu::graphics::CRenderer* renderer) const override;
    // Lets go of the window when the parent drops the widget. The go-up
    // effect, which lives on the window, holds this widget: without this the
    // three would hold one another for good.
    void OnRemove() override;

    const zu::gui::CBaseWindow::WindowPtr& GetWindow() const { return m_Window; }

private:
    zu::gui::CBaseWindow::WindowPtr m_Window;
    mutable bool m_Drawing = false;
};

} // namespace game
