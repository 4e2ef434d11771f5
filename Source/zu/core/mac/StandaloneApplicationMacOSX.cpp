/*
 * Drives the program in turns: MessageLoop drains the pump, lets the application object see each
 * event first, passes input on through HandleEvent to the application's WindowProc, then updates
 * and redraws. The redraw goes out to the current view and comes back through PerformAppDraw. A
 * modal loop is MessageLoop entered again from within a turn, so the levels share the stop flags
 * and the depth, which selects each level's event record. Init makes the application object and
 * the window controller; before it, changes of screen mode are refused. The mode flag set by those
 * changes also decides which window is activated and whether coordinates need converting.
 */
#include "zu/core/mac/StandaloneApplicationMacOSX.h"

#include "platform/gl/Video.h"
#include "platform/window/Desktop.h"
#include "platform/window/SystemCursor.h"
#include "platform/window/WindowControl.h"
#include "zu/core/Application.h"
#include "zu/core/mac/MainController.h"
#include "zu/core/mac/MyCocoaApplication.h"
#include "zu/diag/Log.h"
#include "zu/graphics/RenderDevice.h"
#include "zu/graphics/Renderer.h"
#include "zu/misc/ReleaseGate.h"

namespace zu::core {

namespace {

constexpr const char* kLogTag = "Mac sysint";

// The Mac's virtual key codes of the shortcuts' keys.
constexpr uint16_t kKeyCodeM = 46;
constexpr uint16_t kKeyCodeR = 15;

CStandaloneApplicationMacOSX* g_Me = nullptr;
// Hide the Dock and the menu bar automatically.
int g_FullscreenOptions = 5;

} // namespace

// One record more than there are levels, because levels count from 1: the deepest uses index 255,
// and index 0 is what GetCurrentEvent gives outside the loop.
CStandaloneApplicationMacOSX::CStandaloneApplicationMacOSX() : m_Events(size_t(kMaxLoopDepth) + 1)
{
    g_Me = this;
    int width = 0;
    int height = 0;
    zu::platform::window::GetDesktopSize(width, height);
    m_DesktopWidth = unsigned(width);
    m_DesktopHeight = unsigned(height);
    // Reuses width and height, so the desktop's size has to be stored before this call.
    zu::platform::window::GetUsableDesktopSize(width, height);
    m_WindowedSpace = zu::misc::Rect<int>(0, 0, width, height);
}

CStandaloneApplicationMacOSX::~CStandaloneApplicationMacOSX()
{
    // A shell made later has taken over the pointer, and destroying an older one must not clear
    // it.
    if (g_Me == this)
        g_Me = nullptr;
}

CStandaloneApplicationMacOSX* CStandaloneApplicationMacOSX::GetMe()
{
    return g_Me;
}

void CStandaloneApplicationMacOSX::SetFullscreenOptions(int options)
{
    g_FullscreenOptions = options;
}

int CStandaloneApplicationMacOSX::GetFullscreenOptions()
{
    return g_FullscreenOptions;
}

bool CStandaloneApplicationMacOSX::Init()
{
    // Without the window system there is nothing to run on.
    if (!zu::platform::gl::StartVideo())
        return CApplication::CannotStart(zu::platform::gl::LastError());
    m_Application = std::make_unique<MyCocoaApplication>();
    m_Controller = std::make_unique<MainController>();
    // The application object gets a bare pointer; the controller stays owned here.
    m_Application->setDelegate(m_Controller.get());
    return true;
}

void CStandaloneApplicationMacOSX::Run()
{
    // Returns at once, but has to come before the loop: until it has run, the application object
    // drops activation notifications.
    if (m_Application)
        m_Application->run();
    MessageLoop();
}

void CStandaloneApplicationMacOSX::Shutdown()
{
    if (m_Controller)
        m_Controller->CloseWindows();
}

void CStandaloneApplicationMacOSX::MessageLoop()
{
    // Refused before the depth is raised, as the next level would index past the last record. The
    // caller's DoModal then returns at once.
    if (m_LoopDepth >= kMaxLoopDepth) {
        zu::diag::g_Log::Instance().LogA(kLogTag, zu::diag::LogError,
                                         "a loop level beyond %i is not run", kMaxLoopDepth);
        return;
    }
    ++m_LoopDepth;
    for (;;) {
        // What a turn's scripts end stays until the turn is done with it.
        const zu::misc::CReleaseHold turn;
        zu::platform::window::ShellEvent event;
        // The stop flag is tested before an event is taken, so events behind the one that stopped
        // the shell stay in the pump.
        while (!m_Stop && m_Pump.Next(event)) {
            if (m_Application)
                m_Application->sendEvent(event);
            // Input goes on even when sendEvent has acted on it: the wheel and Command-Q reach
            // HandleEvent too.
            if (event.kind == zu::platform::window::ShellEvent::Input)
                HandleEvent(event.record.m_Event, event.record.m_Type);
        }
        // Stop ends the turn without a frame. Nothing here resets the flag, so each outer level
        // ends in the same way, and a loop entered later runs no turn.
        if (m_Stop)
            break;
        AppUpdate();
        if (MyOpenGLView* const view = m_Controller ? m_Controller->GetView() : nullptr)
            view->display();
        // Tested only after the frame, so a level ended by StopModal still finishes its update and
        // redraw.
        if (m_StopModal)
            break;
    }
    // Cleared by the level that ends, so one StopModal closes one level: called at level 2, it
    // brings the program back to level 1, which runs on.
    m_StopModal = false;
    --m_LoopDepth;
}

void CStandaloneApplicationMacOSX::HandleEvent(const NativeEvent& event, uint32_t type)
{
    if (type == EventKeyDown) {
        // The whole set of modifiers must match: Command-Shift-M is not the minimize shortcut and
        // goes to the application.
        const uint32_t modifiers = event.m_ModifierFlags & ModifierDeviceIndependentMask;
        if (event.m_KeyCode == kKeyCodeM && modifiers == ModifierCommand) {
            if (!m_FullScreen && m_Controller && m_Controller->GetWindow())
                m_Controller->GetWindow()->performMiniaturize();
            // Taken also when nothing was minimized, as in full screen; the application sees only
            // the key's release.
            return;
        }
        if (event.m_KeyCode == kKeyCodeR && modifiers == (ModifierShift | ModifierControl | ModifierOption)) {
            if (g_Application != nullptr)
                g_Application->GetRenderer()->GetDevice().ToggleHeavyRenderProfile();
            return;
        }
    }
    // Each level writes its own record, so when a handler at level 1 opens a dialog, the events of
    // level 2 leave the outer event as it was.
    EventInformation& record = m_Events[size_t(m_LoopDepth)];
    record.m_Event = event;
    record.m_Type = type;
    if (g_Application != nullptr)
        g_Application->WindowProc();
}

void CStandaloneApplicationMacOSX::HandleSystemNotify(ApplicationNotification notification)
{
    switch (notification) {
    case ApplicationNotification::DidResignActive:
        ActivateApp(false);
        break;
    case ApplicationNotification::DidBecomeActive:
        ActivateApp(true);
        if (m_Controller) {
            // The flag picks the window of the current mode; there may be none yet.
            MyWindow* const window = m_FullScreen ? m_Controller->GetFSWindow() : m_Controller->GetWindow();
            if (window != nullptr)
                window->makeKeyAndOrderFront();
        }
        break;
    }
}

bool CStandaloneApplicationMacOSX::GetOriginalDesktopDimentions(unsigned long& width, unsigned long& height)
{
    // The size read at construction, whatever the desktop's mode has become since.
    width = m_DesktopWidth;
    height = m_DesktopHeight;
    return true;
}

void CStandaloneApplicationMacOSX::GetWindowClientRect(zu::misc::Rect<int>& rect)
{
    int width = 0;
    int height = 0;
    // Without a view the rectangle comes out empty, 0 by 0.
    if (MyOpenGLView* const view = m_Controller ? m_Controller->GetView() : nullptr)
        view->GetClientSize(width, height);
    rect = zu::misc::Rect<int>(0, 0, width, height);
}

void CStandaloneApplicationMacOSX::AdjustClientRectToWindow(zu::misc::Rect<int>& rect)
{
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
    zu::platform::window::GetWindowFrameSize(top, left, bottom, right);
    // Only the size grows; the position stays. With a frame of 30 above and 1 on the other sides,
    // 800 by 600 becomes 802 by 631.
    rect.width += left + right;
    rect.height += top + bottom;
}

void CStandaloneApplicationMacOSX::ScreenCoordsIntoClient(zu::misc::Vector<int>& point)
{
    // The full-screen view covers the screen.
    if (m_FullScreen)
        return;
    int x = 0;
    int y = 0;
    // With the window at (100, 50), the screen point (130, 70) becomes (30, 20). If the position
    // is not known, the point stays as it is.
    if (zu::platform::window::GetWindowPosition(x, y))
        point = zu::misc::Vector<int>(point.x - x, point.y - y);
}

void CStandaloneApplicationMacOSX::ClientCoordsIntoScreen(zu::misc::Vector<int>& point)
{
    if (m_FullScreen)
        return;
    int x = 0;
    int y = 0;
    if (zu::platform::window::GetWindowPosition(x, y))
        point = zu::misc::Vector<int>(point.x + x, point.y + y);
}

void CStandaloneApplicationMacOSX::GetMouseCursorPos(zu::misc::Vector<int>& point)
{
    int x = 0;
    int y = 0;
    zu::platform::window::GetGlobalMousePosition(x, y);
    point = zu::misc::Vector<int>(x, y);
}

void CStandaloneApplicationMacOSX::SetMouseCursorPos(const zu::misc::Vector<int>& point)
{
    zu::misc::Vector<int> current;
    GetMouseCursorPos(current);
    // Asking for the place where the cursor already is warps nothing.
    if (current.x != point.x || current.y != point.y)
        zu::platform::window::WarpMouse(point.x, point.y);
}

void CStandaloneApplicationMacOSX::SetSysCursor(SysCursor kind, bool show)
{
    // Without show the kind is only remembered, and its shape is applied by the next
    // ShowSysCursor(true).
    m_SysCursor = kind;
    if (show)
        ShowSysCursor(true);
}

void CStandaloneApplicationMacOSX::ShowSysCursor(bool show)
{
    using zu::platform::window::CursorShape;
    MyOpenGLView* const view = m_Controller ? m_Controller->GetView() : nullptr;
    if (show) {
        if (view != nullptr)
            view->ShowCursor();
        // The shape is set on every showing, also when the cursor was already visible, which is
        // how SetSysCursor changes it. An unlisted kind keeps the shape in use.
        switch (m_SysCursor) {
        case SysCursorHand:
            zu::platform::window::SetSystemCursorShape(CursorShape::PointingHand);
            break;
        case SysCursorText:
            zu::platform::window::SetSystemCursorShape(CursorShape::IBeam);
            break;
        case SysCursorPointer:
        case SysCursorHourglass:
            zu::platform::window::SetSystemCursorShape(CursorShape::Arrow);
            break;
        default:
            break;
        }
    } else if (view != nullptr) {
        view->HideCursor();
    }
    // Records the request even when there was no view to hide the cursor over.
    m_SysCursorShown = show;
}

bool CStandaloneApplicationMacOSX::ChangeScreenMode(bool fullscreen, bool, unsigned long width, unsigned long height)
{
    // Both changes below use the controller unchecked. The colour depth is ignored, and full
    // screen ignores the size too.
    if (!m_Controller)
        return false;
    return fullscreen ? ChangeToFullScreen() : ChangeToWindow(width, height);
}

bool CStandaloneApplicationMacOSX::ChangeToFullScreen()
{
    if (m_FullScreen)
        return true;
    // With no framed window, as when the program starts in full screen, there is nothing to fade
    // from.
    const bool curtain = m_Controller->IsWindowExists();
    if (curtain)
        m_Controller->fadeInScreen(300);
    zu::diag::g_Log::Instance().LogA(kLogTag, zu::diag::LogTrace,
                                     "CStandaloneApplicationMacOSX::ChangeScreenMode - creating a fullscreen window");
    // The framed window's role ends only once the full-screen one has the
    // window, so a refusal leaves the framed window in place.
    if (!m_Controller->CreateFullScreenWindow())
        return false;
    m_Controller->DeleteWindow();
    // The full-screen window has its own view, and a view starts with its cursor shown.
    m_SysCursorShown = true;
    m_FullScreen = true;
    return true;
}

bool CStandaloneApplicationMacOSX::ChangeToWindow(unsigned long width, unsigned long height)
{
    // Only the framed window's own view can already have the size: the
    // full-screen view having it still leaves full screen.
    int viewWidth = 0;
    int viewHeight = 0;
    if (!m_FullScreen && m_Controller->GetView() != nullptr)
        m_Controller->GetView()->GetClientSize(viewWidth, viewHeight);
    // A framed 800 by 600 view asked for 800 by 600 is left alone. The test for a view matters
    // because both sizes stay 0 without one, and a request for 0 by 0 would seem already met.
    const bool sameSize = m_Controller->GetView() != nullptr && !m_FullScreen &&
                          unsigned(viewWidth) == width && unsigned(viewHeight) == height;
    if (!sameSize) {
        if (m_FullScreen)
            m_Controller->fadeInScreen(300);
        zu::diag::g_Log::Instance().LogA(kLogTag, zu::diag::LogTrace,
                                         "CStandaloneApplicationMacOSX::ChangeScreenMode - creating a regular window");
        // On failure the mode flag and the full-screen window are left as they were.
        if (!m_Controller->CreateWindow(zu::misc::Rect<int>(0, 0, int(width), int(height))))
            return false;
        m_SysCursorShown = true;
    }
    // Only after the framed window has taken over, so the one window beneath both roles is kept
    // with its context.
    if (m_FullScreen)
        m_Controller->DeleteFSWindow();
    m_FullScreen = false;
    return true;
}

} // namespace zu::core
