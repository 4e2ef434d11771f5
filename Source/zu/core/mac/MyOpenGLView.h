#pragma once
// The drawing surface of the shell's window, and that window's delegate. It
// draws one application frame when displayed, passes the scroll wheel to the
// widget manager, reports minimizing and the close box, and hides the system
// cursor over itself on request.
//
// On this platform every view draws with the context of the one window of
// the GL layer (platform/gl/Window.h), so textures live across views.
#include "platform/gl/WindowView.h"

namespace zu::core {

struct NativeEvent;
class MainController;

class MyOpenGLView : public zu::platform::gl::CWindowView
{
public:
    void SetController(MainController* controller) { m_Controller = controller; }
    MainController* GetController() const { return m_Controller; }

    // Draws the view now.
    void display() { drawRect(); }
    // One application frame, through the shell.
    void drawRect();
    // Vertical movements larger than 1 reach the widget manager, position
    // and movement truncated; finer ones are dropped.
    void scrollWheel(const NativeEvent& event);
    // The window system gave the view another size: the application's
    // renderer takes it.
    void reshape();
    void windowDidMiniaturize();
    void windowDidDeminiaturize();
    // The close box: the application stops (its close hook runs and the
    // loop ends). True: the window may close. While the close hook runs,
    // its questions wait for the player, and the box answers false until
    // the player insists (CApplication::PlayerQuits), counting the press at
    // the time the player made it (the application object's current event).
    bool windowShouldClose();

    // Over the view the system cursor is hidden or shown; the state holds
    // until changed, whatever happens to the window's size.
    void HideCursor();
    void ShowCursor();
    bool IsCursorShown() const { return m_IsCursorShown; }
    // Applies the cursor's state to the window; run when the view takes the window.
    void resetCursorRects();

private:
    MainController* m_Controller = nullptr;
    bool m_IsCursorShown = true;
};

} // namespace zu::core
