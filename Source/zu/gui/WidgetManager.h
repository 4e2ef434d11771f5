#pragma once
// Connects the widget tree to the platform. The manager holds the main
// window (the root of the window chain, BaseWindow.h), switches it between
// frames, updates and draws it once a frame, and turns each platform event
// record (zu/core/SystemIntegration.h) into widget input: mouse events go to
// the main window twice, a hit-test pass and then a broadcast pass; key and
// character events once, with the keyboard state of the last modifier change.
//
// Window pixels become GUI coordinates (the renderer's source resolution)
// through the view rectangle and scale the renderer reports whenever it
// recomputes its letterboxing: the manager is the renderer's view hook.
//
// Every pass over the widget tree starts here, and holds releases for its
// length (zu/misc/ReleaseGate.h): what a handler's script ends stays in
// memory until the pass is done with the widgets it goes on with.
//
// The application owns the one manager. Main thread only.
#include "zu/graphics/ViewHook.h"
#include "zu/gui/BaseWindow.h"
#include "zu/misc/Rect.h"
#include "zu/misc/Vector.h"

#include <boost/intrusive_ptr.hpp>

namespace zu::core {
struct EventInformation;
}

namespace zu::gui {

class CWidgetManager : public zu::graphics::CViewHook
{
public:
    typedef boost::intrusive_ptr<CBaseWindow> WindowPtr;

    CWidgetManager();
    // Releases the main window and the pending one, and withdraws itself as
    // the renderer's view hook when it is the one named.
    ~CWidgetManager() override;
    CWidgetManager(const CWidgetManager&) = delete;
    CWidgetManager& operator=(const CWidgetManager&) = delete;

    // The window to switch in at the next Update; null cancels a pending switch.
    void SetMainWindow(WindowPtr window);
    // The current main window, not a pending one.
    WindowPtr GetMainWindow() const { return m_MainWindow; }
    // Releases the main window, then the pending one.
    void OnShutdown();

    // Once a frame: switches in a pending main window (the old one asked
    // OnRemoveFromParentWindow, its answer ignored; the new one told
    // OnAddToParentWindow, and to recheck what lies under the mouse at this
    // update), releases a dead main window, else updates it unless it is
    // disabled; then ends the modal runs whose windows left the screen
    // (CBaseWindow::EndRunsOffScreen).
    void Update();
    // Draws the main window unless it is disabled or dead.
    void Draw(zu::graphics::CRenderer* renderer) const;

    // From the renderer: the picture's rectangle in window pixels and the
    // window pixels per GUI unit.
    void UpdateView(const zu::misc::Rect<float>& view, const zu::misc::Vector<float>& scale) override;

    // A window point (client pixels, y down) into GUI coordinates, then into
    // the main window's own; unchanged without a main window.
    zu::misc::Vector<int> AdaptPos(const zu::misc::Vector<int>& windowPoint) const;

    // Translates one platform event (WidgetManagerEvents.cpp).
    void HandleEvent(zu::core::EventInformation& record);
    // A wheel event from the OpenGL view, at a window point with its origin
    // at the bottom-left corner; never clamped to the picture.
    void HandleMouseWheelEvent(int x, int y, int delta);

    // The modifier bits of the last modifier change: ShiftPressed,
    // ControlPressed and AltPressed (Option); Command has no bit.
    int GetKeyboardState() const { return m_KeyboardState; }
    // Those bits of a modifier-flag word.
    int GetKeyboardStateFromModifiers(unsigned flags) const;

    // Input to the main window, when there is one that takes input. The
    // mouse members make a hit-test pass and then a broadcast pass, checking
    // the main window again before the second; the others call it once. The
    // handlers' answers are not used.
    void OnMouseMove(const zu::misc::Vector<int>& position, int keyboardState);
    void OnMouseDown(const zu::misc::Vector<int>& position, CBaseWidget::MouseButtons button, int keyboardState);
    void OnMouseUp(const zu::misc::Vector<int>& position, CBaseWidget::MouseButtons button, int keyboardState);
    void OnDoubleClick(const zu::misc::Vector<int>& position, int keyboardState);
    void OnMouseWheel(const zu::misc::Vector<int>& position, int delta, int keyboardState);
    void OnKeyDown(int key, int keyboardState, int platformWord);
    void OnKeyUp(int key, int keyboardState, int platformWord);
    void OnChar(wchar_t character, int keyboardState, int platformWord);
    // The presses of the mouse that the main window's widgets follow end
    // without acting (a box of the system's cut them off), whatever the
    // window's flags: a widget that follows one would act on later input.
    void CancelPress();

private:
    // The main window when it takes input, else null.
    WindowPtr GetInputWindow() const;
    // Both passes of one mouse event; `call` runs the handler on the window
    // with the broadcast flag it is given.
    template <typename Call>
    void DispatchMouse(Call call);
    // A location with its origin at the window's bottom-left corner as a
    // window point, y down: the client height less y, both truncated.
    zu::misc::Vector<int> ToWindowPoint(float x, float y) const;
    // A window point into GUI coordinates: less the view origin (truncated
    // first), divided by the scale, truncated.
    zu::misc::Vector<int> ToGuiPoint(const zu::misc::Vector<int>& windowPoint) const;
    void HandleMouseMove(const zu::misc::Vector<int>& windowPoint);
    void HandleKeys(const zu::core::EventInformation& record, bool down);

    int m_KeyboardState = 0;
    WindowPtr m_PendingMainWindow;
    WindowPtr m_MainWindow;
    zu::misc::Rect<float> m_View;
    zu::misc::Vector<float> m_Scale;
};

} // namespace zu::gui
