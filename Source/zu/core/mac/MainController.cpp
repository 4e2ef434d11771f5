/*
 * Puts one platform window into a windowed or a full-screen role, each marked by a MyWindow object
 * that exists while the role is held. The create methods reuse the current CWindow when there is
 * one and open one otherwise; TakeView then ties the role's view to this controller and makes it
 * current. The delete methods give up only the role and its view. The platform window itself stays
 * until CloseWindows closes it.
 */
#include "zu/core/mac/MainController.h"

#include "platform/gl/Video.h"
#include "platform/gl/View.h"
#include "platform/gl/Window.h"
#include "platform/window/Desktop.h"
#include "platform/window/WindowControl.h"
#include "zu/core/Application.h"
#include "zu/diag/Log.h"
#include "zu/diag/Message.h"
#include "zu/misc/unicode.h"

namespace zu::core {

namespace {

constexpr const char* kLogTag = "Mac sysint";

std::string WindowTitle()
{
    return g_Application != nullptr ? zu::misc::WStringToUTF8(g_Application->GetWindowTitle()) : std::string();
}

// The window cannot be made: the player is told, and the caller gives up the mode.
void ReportWindowFailure(const char* what)
{
    // Read once up front, so the log and the message show the same reason whatever the logging
    // does to the last error.
    const std::string reason = zu::platform::gl::LastError();
    zu::diag::g_Log::Instance().LogA(kLogTag, zu::diag::LogError, "%s: %s", what, reason.c_str());
    zu::diag::message::ShowFormatA("Error", "%s: %s", what, reason.c_str());
}

} // namespace

void MyWindow::makeKeyAndOrderFront()
{
    zu::platform::window::RaiseWindow();
}

void MyWindow::center()
{
    zu::platform::window::CenterWindow();
}

void MyWindow::performMiniaturize()
{
    zu::platform::window::MinimizeWindow();
}

MainController::~MainController()
{
    // Only this controller's own view is withdrawn; one that something else has made current since
    // stays.
    if (m_OpenGLView != nullptr && zu::platform::gl::GetCurrentView() == m_OpenGLView)
        zu::platform::gl::SetCurrentView(nullptr);
}

void MainController::TakeView(MyWindow& window)
{
    m_OpenGLView = &window.GetView();
    m_OpenGLView->SetController(this);
    m_OpenGLView->resetCursorRects();
    zu::platform::gl::SetCurrentView(m_OpenGLView);
}

void MainController::DropView(MyWindow& window)
{
    // If the other role has taken over since, m_OpenGLView already names its view, and dropping
    // the old role must not clear it.
    if (m_OpenGLView != &window.GetView())
        return;
    if (zu::platform::gl::GetCurrentView() == m_OpenGLView)
        zu::platform::gl::SetCurrentView(nullptr);
    m_OpenGLView = nullptr;
}

bool MainController::CreateWindow(const zu::misc::Rect<int>& rect)
{
    using zu::platform::gl::CWindow;
    if (m_Window) {
        if (CWindow* const window = CWindow::Current())
            window->Resize(rect.width, rect.height);
    } else {
        CWindow* window = CWindow::Current();
        if (window != nullptr) {
            // The full-screen role leaves the window to this one.
            if (!window->SetFullscreen(false) || !window->Resize(rect.width, rect.height)) {
                ReportWindowFailure("cannot make the game window");
                return false;
            }
        } else {
            window = CWindow::Open(WindowTitle().c_str(), rect.width, rect.height, false);
            if (window == nullptr) {
                ReportWindowFailure("cannot make the game window");
                return false;
            }
        }
        zu::platform::window::SetWindowTitle(WindowTitle());
        // The role is recorded only once the platform window is ready, so a failure above leaves
        // m_Window null and a later call tries again from the start.
        m_Window = std::make_unique<MyWindow>(false);
        TakeView(*m_Window);
        m_Window->makeKeyAndOrderFront();
    }
    m_Window->center();
    return true;
}

void MainController::DeleteWindow()
{
    if (!m_Window)
        return;
    // Dropped before the reset, because DropView asks the window for its view and so needs it
    // alive.
    DropView(*m_Window);
    m_Window.reset();
}

bool MainController::CreateFullScreenWindow()
{
    using zu::platform::gl::CWindow;
    if (m_FullScreenWindow)
        return true;
    CWindow* window = CWindow::Current();
    if (window != nullptr) {
        if (!window->SetFullscreen(true)) {
            ReportWindowFailure("cannot show the game in full screen");
            return false;
        }
    } else {
        int width = 0;
        int height = 0;
        // A newly opened window takes the desktop's size; a reused one only switches mode.
        zu::platform::window::GetDesktopSize(width, height);
        window = CWindow::Open(WindowTitle().c_str(), width, height, true);
        if (window == nullptr) {
            ReportWindowFailure("cannot make the full-screen game window");
            return false;
        }
    }
    m_FullScreenWindow = std::make_unique<MyWindow>(true);
    TakeView(*m_FullScreenWindow);
    m_FullScreenWindow->makeKeyAndOrderFront();
    return true;
}

void MainController::DeleteFSWindow()
{
    if (!m_FullScreenWindow)
        return;
    DropView(*m_FullScreenWindow);
    m_FullScreenWindow.reset();
}

void MainController::fadeInScreen(int)
{
    zu::platform::window::ShowBlackFrame();
}

void MainController::CloseWindows()
{
    DeleteWindow();
    DeleteFSWindow();
    // Both roles have released their views by now, so neither is current when the window closes.
    zu::platform::gl::CWindow::Close();
}

} // namespace zu::core
