/*
 * Drives the main window: switches it, updates and draws it, and hands it mouse, key and character
 * input. SetMainWindow only parks a window, and the next Update makes the switch. Input asks
 * GetInputWindow first, which answers null for a window that takes none, and mouse events go
 * through the two passes of DispatchMouse. The rectangle and scale stored by UpdateView feed
 * ToGuiPoint, which AdaptPos builds on. Callbacks may replace the main window, so Update and the
 * input methods work on a local pointer that keeps it alive.
 */
#include "zu/gui/WidgetManager.h"

#include "zu/gui/BaseWindow.h"
#include "zu/misc/ReleaseGate.h"

namespace zu::gui {

CWidgetManager::CWidgetManager() : m_Scale(1, 1) {}

CWidgetManager::~CWidgetManager()
{
    OnShutdown();
    // Another hook may have been set since, so only this object's own registration is withdrawn;
    // the renderer must not keep a pointer to a destroyed manager.
    if (zu::graphics::GetViewHook() == this)
        zu::graphics::SetViewHook(nullptr);
}

void CWidgetManager::SetMainWindow(WindowPtr window)
{
    // A second call before the next Update replaces the window waiting here.
    m_PendingMainWindow = window;
}

void CWidgetManager::OnShutdown()
{
    m_MainWindow.reset();
    m_PendingMainWindow.reset();
}

void CWidgetManager::Update()
{
    const zu::misc::CReleaseHold pass;
    if (m_PendingMainWindow) {
        WindowPtr next;
        // The swap empties the pending slot before the callbacks run, so a SetMainWindow made from
        // inside one stays for the next Update.
        next.swap(m_PendingMainWindow);
        if (const WindowPtr previous = m_MainWindow)
            previous->OnRemoveFromParentWindow();
        m_MainWindow = next;
        next->RecheckMouse();
        next->OnAddToParentWindow();
    }
    // A window switched in above is updated in this same call. The local pointer keeps it alive if
    // its own Update leads to m_MainWindow being replaced.
    if (const WindowPtr window = m_MainWindow) {
        if (window->GetFlags() & CBaseWidget::FlagDead)
            m_MainWindow.reset();
        else if (!(window->GetFlags() & CBaseWidget::FlagDisabled))
            window->Update();
    }
    CBaseWindow::EndRunsOffScreen();
}

void CWidgetManager::Draw(zu::graphics::CRenderer* renderer) const
{
    const zu::misc::CReleaseHold pass;
    if (m_MainWindow && m_MainWindow->TakesInput())
        m_MainWindow->Draw(renderer);
}

void CWidgetManager::UpdateView(const zu::misc::Rect<float>& view, const zu::misc::Vector<float>& scale)
{
    m_View = view;
    m_Scale = scale;
}

zu::misc::Vector<int> CWidgetManager::ToGuiPoint(const zu::misc::Vector<int>& windowPoint) const
{
    // With view x 100.7, scale 2 and window x 151, the origin becomes 100 and the result is 51 / 2
    // = 25.5, cut to 25.
    const float originX = float(zu::misc::TruncateToInt(m_View.x));
    const float originY = float(zu::misc::TruncateToInt(m_View.y));
    return zu::misc::Vector<int>(zu::misc::TruncateToInt((float(windowPoint.x) - originX) / m_Scale.x),
                                 zu::misc::TruncateToInt((float(windowPoint.y) - originY) / m_Scale.y));
}

zu::misc::Vector<int> CWidgetManager::AdaptPos(const zu::misc::Vector<int>& windowPoint) const
{
    if (!m_MainWindow)
        return windowPoint;
    return m_MainWindow->AdaptPos(ToGuiPoint(windowPoint));
}

int CWidgetManager::GetKeyboardStateFromModifiers(unsigned flags) const
{
    // Moves bits 17 to 19 down to bits 0 to 2 and drops the rest: 0xA0000 has bits 17 and 19 set
    // and gives 5.
    return int((flags >> 17) & 7);
}

CWidgetManager::WindowPtr CWidgetManager::GetInputWindow() const
{
    if (m_MainWindow && m_MainWindow->TakesInput())
        return m_MainWindow;
    return WindowPtr();
}

template <typename Call>
void CWidgetManager::DispatchMouse(Call call)
{
    // A handler of the first pass may run a modal loop that switches or
    // kills the main window: the second pass asks again.
    const zu::misc::CReleaseHold pass;
    if (const WindowPtr window = GetInputWindow())
        call(*window, false);
    // A window switched in during the first pass gets only this broadcast pass.
    if (const WindowPtr window = GetInputWindow())
        call(*window, true);
}

void CWidgetManager::OnMouseMove(const zu::misc::Vector<int>& position, int keyboardState)
{
    DispatchMouse(
        [&](CBaseWindow& window, bool broadcast) { window.OnMouseMove(position, keyboardState, broadcast); });
}

void CWidgetManager::OnMouseDown(const zu::misc::Vector<int>& position, CBaseWidget::MouseButtons button,
                                 int keyboardState)
{
    DispatchMouse([&](CBaseWindow& window, bool broadcast) {
        window.OnMouseDown(position, button, keyboardState, broadcast);
    });
}

void CWidgetManager::OnMouseUp(const zu::misc::Vector<int>& position, CBaseWidget::MouseButtons button,
                               int keyboardState)
{
    DispatchMouse([&](CBaseWindow& window, bool broadcast) {
        window.OnMouseUp(position, button, keyboardState, broadcast);
    });
}

void CWidgetManager::OnDoubleClick(const zu::misc::Vector<int>& position, int keyboardState)
{
    DispatchMouse(
        [&](CBaseWindow& window, bool broadcast) { window.OnDoubleClick(position, keyboardState, broadcast); });
}

void CWidgetManager::OnMouseWheel(const zu::misc::Vector<int>& position, int delta, int keyboardState)
{
    DispatchMouse([&](CBaseWindow& window, bool broadcast) {
        window.OnMouseWheel(position, delta, keyboardState, broadcast);
    });
}

void CWidgetManager::OnKeyDown(int key, int keyboardState, int platformWord)
{
    const zu::misc::CReleaseHold pass;
    if (const WindowPtr window = GetInputWindow())
        window->OnKeyDown(key, keyboardState, platformWord, false);
}

void CWidgetManager::OnKeyUp(int key, int keyboardState, int platformWord)
{
    const zu::misc::CReleaseHold pass;
    if (const WindowPtr window = GetInputWindow())
        window->OnKeyUp(key, keyboardState, platformWord, false);
}

void CWidgetManager::OnChar(wchar_t character, int keyboardState, int platformWord)
{
    const zu::misc::CReleaseHold pass;
    if (const WindowPtr window = GetInputWindow())
        window->OnChar(character, keyboardState, platformWord, false);
}

void CWidgetManager::CancelPress()
{
    // Reads m_MainWindow rather than GetInputWindow, so a window disabled after the press began is
    // still told.
    if (const WindowPtr window = m_MainWindow)
        window->CancelPress();
}

} // namespace zu::gui
