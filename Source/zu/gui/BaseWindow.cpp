/*
 * Windows form a chain: each may have a child window, which then receives the key and mouse events
 * in its place. Events sink towards the end of the chain, where keys go first to the focused
 * widget and then to the broadcast, and mouse events go to the widget tree. Drawing and updating
 * run down the same chain through DoDraw and DoUpdate, while positions are worked out by climbing
 * the parent links.
 */
#include "zu/gui/BaseWindow.h"

#include "zu/diag/Log.h"
#include "zu/gui/Cursor.h"
#include "zu/gui/Widget.h"

namespace zu::gui {

CBaseWindow::CBaseWindow(const IdString& id) : CBaseWidget(id) {}

CBaseWindow::~CBaseWindow()
{
    ReleaseChildWindow();
}

void CBaseWindow::EndLinks()
{
    CBaseWidget::EndLinks();
    // The back link is cut only if it still names this window, since GetAbsPos and MouseInWindow
    // climb it. The link down to the child window stays set here.
    if (m_ChildWindow && m_ChildWindow->m_ParentWindow == this)
        m_ChildWindow->m_ParentWindow = nullptr;
}

// Without throughWindows the window is its own origin. With it, offsets add up along the parent
// windows: offset (10, 20) in a top window at (100, 50) gives (110, 70). Transforms play no part
// in the sum.
zu::misc::Vector<float> CBaseWindow::GetAbsPos(bool throughWindows) const
{
    if (!throughWindows)
        return zu::misc::Vector<float>(0, 0);
    if (!m_ParentWindow)
        return GetOffset();
    return m_ParentWindow->GetAbsPos(true) + GetOffset();
}

// Climbs the parent links from the widget. A node that is not a CWidget has no parent to follow,
// so the climb ends there and fails unless that node is this window.
bool CBaseWindow::Holds(const CWidget& widget) const
{
    const CBaseWidget* node = &widget;
    while (node && node != this) {
        const CWidget* const child = dynamic_cast<const CWidget*>(node);
        node = child ? child->GetParentWidget() : nullptr;
    }
    return node == this;
}

void CBaseWindow::SetChildFocused(CWidget* widget)
{
    if (widget == m_FocusedChild.get())
        return;
    // Only a widget of this window's tree, which its parent counts: the
    // focus link counts it too, and a widget nothing counts (one a script
    // made and still owns) would die with the link.
    if (widget && !Holds(*widget)) {
        zu::diag::g_Log::Instance().LogA("gui", zu::diag::LogError,
                                         "Focus on \"%s\", which is not inside the window \"%s\", is refused",
                                         widget->GetId().c_str(), GetId().c_str());
        // A refused request still goes on as a request for no focus, so the previous widget loses
        // it.
        widget = nullptr;
    }
    // This copy keeps the old widget alive through both OnFocus calls. The loser is told before
    // the winner, and m_FocusedChild changes only after both.
    const WidgetPtr previous = m_FocusedChild;
    if (previous && previous->TakesInput())
        previous->OnFocus(false);
    // A widget that cannot take input is not told it has focus, so no link
    // to it is kept either: the window's focus is always a widget that knows.
    const WidgetPtr next(widget && widget->TakesInput() ? widget : nullptr);
    if (next)
        next->OnFocus(true);
    m_FocusedChild = next;
}

// Checks the link on each use and drops a stale one without calling OnFocus(false).
CBaseWidget::WidgetPtr CBaseWindow::GetFocusedChild()
{
    if (!m_FocusedChild)
        return m_FocusedChild;
    // A widget taken out of the tree without the window hearing of it gets
    // no more keys.
    if (!Holds(*m_FocusedChild))
        m_FocusedChild.reset();
    return m_FocusedChild;
}

// A child window swallows the key: the answer is true even when it takes no input or its handler
// returns false, and neither the focused widget nor own is asked.
template <typename Key, typename Own>
bool CBaseWindow::RouteKey(bool (CBaseWidget::*handler)(Key, int, int, bool), Key key, int keyboardState,
                           int platformWord, bool broadcast, Own own)
{
    if (const WindowPtr child = m_ChildWindow) {
        if (child->TakesInput())
            ((*child).*handler)(key, keyboardState, platformWord, broadcast);
        return true;
    }
    bool taken = false;
    // The local pointer holds the widget while its handler runs, even if that handler moves the
    // focus.
    if (const WidgetPtr focused = GetFocusedChild())
        if (focused->TakesInput())
            taken = ((*focused).*handler)(key, keyboardState, platformWord, broadcast);
    // The window's subscribers hear the key also when the focused widget took it.
    return own() || taken;
}

// Like RouteKey, a child window ends the routing with true. There is no hit test, so it also gets
// events outside its rectangle: with a child at (100, 50) and no rotation, (90, 60) arrives as
// (-10, 10).
template <typename Own, typename... Arguments>
bool CBaseWindow::RouteMouse(bool (CBaseWidget::*handler)(const zu::misc::Vector<int>&, Arguments...),
                             const zu::misc::Vector<int>& position, Own own, Arguments... arguments)
{
    if (const WindowPtr child = m_ChildWindow) {
        if (child->TakesInput())
            ((*child).*handler)(child->AdaptPos(position), arguments...);
        return true;
    }
    return own();
}

bool CBaseWindow::OnChar(wchar_t character, int keyboardState, int platformWord, bool broadcast)
{
    // The member pointer dispatches virtually, so an override in the target runs. The qualified
    // call in the lambda does not; unqualified, it would re-enter this method endlessly.
    return RouteKey(&CBaseWidget::OnChar, character, keyboardState, platformWord, broadcast,
                    [&] { return CBaseWidget::OnChar(character, keyboardState, platformWord, broadcast); });
}

bool CBaseWindow::OnKeyDown(int key, int keyboardState, int platformWord, bool broadcast)
{
    return RouteKey(&CBaseWidget::OnKeyDown, key, keyboardState, platformWord, broadcast,
                    [&] { return CBaseWidget::OnKeyDown(key, keyboardState, platformWord, broadcast); });
}

bool CBaseWindow::OnKeyUp(int key, int keyboardState, int platformWord, bool broadcast)
{
    return RouteKey(&CBaseWidget::OnKeyUp, key, keyboardState, platformWord, broadcast,
                    [&] { return CBaseWidget::OnKeyUp(key, keyboardState, platformWord, broadcast); });
}

bool CBaseWindow::OnMouseMove(const zu::misc::Vector<int>& position, int keyboardState, bool broadcast)
{
    return RouteMouse(
        &CBaseWidget::OnMouseMove, position,
        [&] { return CBaseWidget::OnMouseMove(position, keyboardState, broadcast); }, keyboardState, broadcast);
}

bool CBaseWindow::OnMouseDown(const zu::misc::Vector<int>& position, MouseButtons button, int keyboardState,
                              bool broadcast)
{
    return RouteMouse(
        &CBaseWidget::OnMouseDown, position,
        [&] { return CBaseWidget::OnMouseDown(position, button, keyboardState, broadcast); }, button, keyboardState,
        broadcast);
}

bool CBaseWindow::OnMouseUp(const zu::misc::Vector<int>& position, MouseButtons button, int keyboardState,
                            bool broadcast)
{
    return RouteMouse(
        &CBaseWidget::OnMouseUp, position,
        [&] { return CBaseWidget::OnMouseUp(position, button, keyboardState, broadcast); }, button, keyboardState,
        broadcast);
}

bool CBaseWindow::OnDoubleClick(const zu::misc::Vector<int>& position, int keyboardState, bool broadcast)
{
    return RouteMouse(
        &CBaseWidget::OnDoubleClick, position,
        [&] { return CBaseWidget::OnDoubleClick(position, keyboardState, broadcast); }, keyboardState, broadcast);
}

bool CBaseWindow::OnMouseWheel(const zu::misc::Vector<int>& position, int delta, int keyboardState, bool broadcast)
{
    return RouteMouse(
        &CBaseWidget::OnMouseWheel, position,
        [&] { return CBaseWidget::OnMouseWheel(position, delta, keyboardState, broadcast); }, delta, keyboardState,
        broadcast);
}

void CBaseWindow::CancelPress()
{
    CBaseWidget::CancelPress();
    // Reached whatever the child window's flags are, unlike the input events.
    if (m_ChildWindow)
        m_ChildWindow->CancelPress();
}

void CBaseWindow::DoDraw(zu::graphics::CRenderer* renderer) const
{
    // The flag is tested here because a parent window calls Draw on its child without looking at
    // it. Hiding a window therefore leaves its child window visible, drawn last and so on top.
    if (!(GetFlags() & FlagHidden))
        CBaseWidget::DoDraw(renderer);
    if (const ConstWindowPtr child = m_ChildWindow)
        child->Draw(renderer);
}

zu::misc::Vector<int> CBaseWindow::MouseInWindow() const
{
    // Each window applies its own AdaptPos after its parent's. Without rotation, cursor (150,
    // 100), parent at (100, 50) and child at (10, 20) give (50, 50), then (40, 30).
    if (m_ParentWindow)
        return AdaptPos(m_ParentWindow->MouseInWindow());
    return AdaptPos(g_Cursor::Instance()->GetPosition());
}

void CBaseWindow::DoUpdate()
{
    CBaseWidget::DoUpdate();
    if (m_ChildWindow && (m_ChildWindow->GetFlags() & FlagDead))
        RemoveChildWindow();
    if (const WindowPtr child = m_ChildWindow) {
        // The top window is further down the chain.
        if (m_MouseMissed) {
            // The flag moves rather than being copied, and before the child's Update, so it can
            // travel down within one pass and only the last window replays the move.
            m_MouseMissed = false;
            child->m_MouseMissed = true;
        }
        child->Update();
        return;
    }
    if (m_MouseMissed) {
        // Cleared before the handlers run, so a miss flagged by them is kept for the next update.
        m_MouseMissed = false;
        // As the widget manager does for a move: the kind falls back to the
        // pointer, and a widget under the mouse asks for its own.
        CCursor* const cursor = g_Cursor::Instance();
        cursor->OnMouseMove(cursor->GetPosition());
        const zu::misc::Vector<int> position = MouseInWindow();
        // Both passes run whatever the first returns, with no keyboard bits set.
        CBaseWidget::OnMouseMove(position, 0, false);
        CBaseWidget::OnMouseMove(position, 0, true);
    }
}

} // namespace zu::gui
