#pragma once
// The root kind of every window. A window is a node of the widget tree
// (BaseWidget.h) with no parent widget, no layer and no anchors; what it
// adds is the window stack and window-level input routing:
//
// - a window owns at most one child window, which may own one in turn: the
//   chain from the main window (held by the widget manager) is the stack of
//   open modal windows, and its last member is the top window;
// - while a window has a child window, every input event that reaches it
//   goes to the child window and nothing else (a disabled or dead child
//   window swallows it);
// - keyboard focus is kept per window: focus requests of descendants bubble
//   up and stop here, and key events reach the focused widget first;
// - DoModal shows a window as the child window and runs a nested event loop
//   of the platform until EndModal, then returns the modal result (0 for
//   a run that ended any other way).
//
// Links between windows never outlive what they name: a window's parent
// link is cleared when the parent lets it go, the focused widget is held by
// reference, taken only inside the window's tree (whose lists count it) and
// used only while it is still inside the window, and a
// window taken out of its parent while it runs modally ends its loop.
//
// Main thread only.
#include "zu/gui/BaseWidget.h"

#include <boost/intrusive_ptr.hpp>

namespace zu::gui {

class CBaseWindow : public CBaseWidget
{
public:
    typedef boost::intrusive_ptr<CBaseWindow> WindowPtr;
    typedef boost::intrusive_ptr<const CBaseWindow> ConstWindowPtr;

    explicit CBaseWindow(const IdString& id);
    // Lets the child window go (its parent link cleared), then the widget base.
    ~CBaseWindow() override;

    // Shows the window as this window's child window and runs a nested loop
    // of the platform until the window's run is ended (EndModal, the window
    // taken out of this window, this window gone from the screen, or the
    // shell stopped); returns what EndModal said, or 0 when the run ended
    // any other way. The window's modal result starts each run at 0.
    // A null window, or no platform to run the loop, is refused with a log
    // line and gives 0.
    int DoModal(WindowPtr window);
    // Stores the result and ends this window's modal run after the current
    // turn of its loop. Runs opened inside it end first, innermost first,
    // each returning 0 unless its own window's EndModal came first. Refused
    // with a log line when the window runs no modal loop.
    void EndModal(int result);
    int GetModalResult() const { return m_ModalResult; }
    // Ends, after the current turn, each modal run whose host was on the
    // screen (the main window or in its chain) and is no longer: the
    // player can no longer see or close its window, and the game would go
    // on inside the call that showed it. Its DoModal returns 0. Once a
    // frame, after the main window's update.
    static void EndRunsOffScreen();

    // Makes the window the child window (a previous one is let go without
    // being told), links it here and tells it OnAddToParentWindow. Null is
    // ignored; this window or a window whose chain holds it is refused with
    // a log line, since the chain would loop.
    virtual void AddChildWindow(WindowPtr window);
    // This window is `window` or one of the child windows down its chain:
    // taking `window` as child window would make the chain loop.
    bool IsInChainOf(const CBaseWindow& window) const;
    // Asks the child window OnRemoveFromParentWindow and lets it go when it agrees.
    virtual void RemoveChildWindow();
    // Told when the window becomes a child window or the main window.
    virtual void OnAddToParentWindow();
    // Asked when the window is to stop being one; false keeps it.
    virtual bool OnRemoveFromParentWindow();

    WindowPtr GetChildWindow() { return m_ChildWindow; }
    ConstWindowPtr GetChildWindow() const { return m_ChildWindow; }
    CBaseWindow* GetParentWindow() const { return m_ParentWindow; }

    // (0, 0) without throughWindows: a window is the origin of its widgets'
    // coordinates. With it, the offset added to the parent window's position.
    zu::misc::Vector<float> GetAbsPos(bool throughWindows) const override;
    // Moves keyboard focus: the previous widget is told OnFocus(false), the
    // new one OnFocus(true). A disabled or dead widget (or null) leaves no
    // widget focused; so does a widget outside this window's tree, which is
    // refused with a log line.
    void SetChildFocused(CWidget* widget) override;

    bool OnChar(wchar_t character, int keyboardState, int platformWord, bool broadcast) override;
    bool OnKeyDown(int key, int keyboardState, int platformWord, bool broadcast) override;
    bool OnKeyUp(int key, int keyboardState, int platformWord, bool broadcast) override;
    bool OnMouseMove(const zu::misc::Vector<int>& position, int keyboardState, bool broadcast) override;
    bool OnMouseDown(const zu::misc::Vector<int>& position, MouseButtons button, int keyboardState,
                     bool broadcast) override;
    bool OnMouseUp(const zu::misc::Vector<int>& position, MouseButtons button, int keyboardState,
                   bool broadcast) override;
    bool OnDoubleClick(const zu::misc::Vector<int>& position, int keyboardState, bool broadcast) override;
    bool OnMouseWheel(const zu::misc::Vector<int>& position, int delta, int keyboardState, bool broadcast) override;
    // The window's widgets and the child window's.
    void CancelPress() override;

    // The window's own content unless hidden, then the child window over it.
    void DoDraw(zu::graphics::CRenderer* renderer) const override;
    // Removes a dead child window, then updates the child window. After a
    // window opened or closed in the chain, the top window's first update
    // treats the mouse as moved to where it is (both passes, the cursor
    // first falling back to the pointer): what lies under an unmoved mouse
    // changed, so a button left behind would still show itself hovered and
    // the cursor would keep the kind it had over the other window.
    void DoUpdate() override;
    // The chain below this window changed in a way it cannot see (it became
    // the main window): its top window rechecks the mouse at its next update.
    void RecheckMouse() { m_MouseMissed = true; }

protected:
    // Ended with its memory waiting: the child window no longer names this
    // one as its parent (its position, its drags); it stays held until the
    // destructor lets it go, as the widget base's children do.
    void EndLinks() override;

private:
    // The widget is a descendant of this window.
    bool Holds(const CWidget& widget) const;
    // The focused widget while it is still inside this window; a link to a
    // widget that left is dropped.
    WidgetPtr GetFocusedChild();
    // Lets the child window go: its parent link, when it names this window,
    // is cleared, and a modal run showing it here ends.
    void ReleaseChildWindow();
    // The mouse position of the cursor (GUI coordinates) in this window's own.
    zu::misc::Vector<int> MouseInWindow() const;
    // Key routing shared by the three key handlers; `own` runs the widget
    // base's broadcast on this window.
    template <typename Key, typename Own>
    bool RouteKey(bool (CBaseWidget::*handler)(Key, int, int, bool), Key key, int keyboardState, int platformWord,
                  bool broadcast, Own own);
    // Mouse routing shared by the five mouse handlers; `own` runs the widget
    // base's dispatch on this window.
    template <typename Own, typename... Arguments>
    bool RouteMouse(bool (CBaseWidget::*handler)(const zu::misc::Vector<int>&, Arguments...),
                    const zu::misc::Vector<int>& position, Own own, Arguments... arguments);

    int m_ModalResult = 0;
    CBaseWindow* m_ParentWindow = nullptr; // not owning
    WindowPtr m_ChildWindow;
    WidgetPtr m_FocusedChild;
    // A window opened or closed at or below this one: the top window of the
    // chain learns where the mouse is at its next update.
    bool m_MouseMissed = false;
};

} // namespace zu::gui
