// The window stack: child windows and the modal runs of the platform's
// nested loops.
#include "zu/gui/BaseWindow.h"

#include "zu/core/SystemIntegration.h"
#include "zu/diag/Log.h"
#include "zu/gui/ApplicationLink.h"
#include "zu/misc/ReleaseGate.h"

namespace zu::gui {

namespace {

const char* const kLogChannel = "gui";

// One DoModal in progress: `m_Host` shows `m_Window` as its child window
// while the platform runs a nested loop level for it. Runs nest exactly as
// the DoModal calls do, so they form a stack through `m_Outer`, innermost
// first; each lives in its DoModal's frame.
struct ModalRun
{
    CBaseWindow* m_Host;
    CBaseWindow* m_Window;
    zu::core::CSystemIntegration* m_Platform;
    ModalRun* m_Outer;
    // The run is to end; runs inside it end first.
    bool m_Ending;
    // The host has been on the screen (the main window or in its chain)
    // since the run began: when it leaves, nothing would end the run.
    bool m_Shown;
    // What EndModal on the window said; a run that ends any other way was
    // answered by nobody, whatever the window answered in an earlier run.
    int m_Result;
};

ModalRun* g_InnermostRun = nullptr;

ModalRun* FindRun(const CBaseWindow* host, const CBaseWindow* window)
{
    for (ModalRun* run = g_InnermostRun; run; run = run->m_Outer)
        if (run->m_Window == window && (!host || run->m_Host == host))
            return run;
    return nullptr;
}

// The platform ends loop levels innermost first, one per StopModal, after
// the level's current turn. Every run from the innermost to `target` is
// marked; the innermost is stopped now, and each DoModal that returns stops
// the next run out while that one is marked.
void EndRun(ModalRun& target)
{
    for (ModalRun* run = g_InnermostRun; run; run = run->m_Outer) {
        run->m_Ending = true;
        if (run == &target)
            break;
    }
    g_InnermostRun->m_Platform->StopModal();
}

// The window is the application's main window or in its chain.
bool IsOnScreen(const CBaseWindow& window)
{
    const boost::intrusive_ptr<CBaseWindow> main = GetMainWindow();
    return main && window.IsInChainOf(*main);
}

} // namespace

bool CBaseWindow::IsInChainOf(const CBaseWindow& window) const
{
    for (const CBaseWindow* link = &window; link; link = link->m_ChildWindow.get())
        if (link == this)
            return true;
    return false;
}

int CBaseWindow::DoModal(WindowPtr window)
{
    if (!window) {
        zu::diag::g_Log::Instance().LogA(kLogChannel, zu::diag::LogError, "Window \"%s\": DoModal without a window",
                                         GetId().c_str());
        return 0;
    }
    zu::core::CSystemIntegration* const platform = GetSystemIntegration();
    if (!platform || IsInChainOf(*window)) {
        zu::diag::g_Log::Instance().LogA(kLogChannel, zu::diag::LogError, "Window \"%s\" cannot show \"%s\" modally%s",
                                         GetId().c_str(), window->GetId().c_str(),
                                         platform ? ": it would hold itself" : ": no platform runs the loop");
        return 0;
    }
    // A handler inside the loop may drop the last other reference to this
    // window (a main-window switch, say); the loop still returns here. A
    // window nobody counts is its owner's (a script's own value), and stays so.
    const WindowPtr self = zu::misc::KeepWhileCounted(this);
    ModalRun run = {this, window.get(), platform, g_InnermostRun, false, IsOnScreen(*this), 0};
    window->m_ModalResult = 0;
    g_InnermostRun = &run;
    AddChildWindow(window);
    {
        // What the loop's turns make and let go is freed as they end.
        const zu::misc::CReleaseRun releases;
        // Entered even when the run already ended inside AddChildWindow: the
        // level then ends after one turn, rather than the stop reaching the
        // level below.
        platform->DoModal();
    }
    g_InnermostRun = run.m_Outer;
    // When the window was taken out during the run, the child window is
    // another one now, or none, and stays.
    if (m_ChildWindow == window)
        RemoveChildWindow();
    if (g_InnermostRun && g_InnermostRun->m_Ending)
        g_InnermostRun->m_Platform->StopModal();
    return run.m_Result;
}

void CBaseWindow::EndRunsOffScreen()
{
    // The outermost run whose host has left the screen ends, and with it
    // every run inside it.
    ModalRun* offScreen = nullptr;
    for (ModalRun* run = g_InnermostRun; run; run = run->m_Outer) {
        if (IsOnScreen(*run->m_Host))
            run->m_Shown = true;
        else if (run->m_Shown && !run->m_Ending)
            offScreen = run;
    }
    if (offScreen)
        EndRun(*offScreen);
}

void CBaseWindow::EndModal(int result)
{
    ModalRun* const run = FindRun(nullptr, this);
    if (!run) {
        // Stopping the innermost loop anyway would end the main loop, and
        // with it the game.
        zu::diag::g_Log::Instance().LogA(kLogChannel, zu::diag::LogWarning,
                                         "Window \"%s\": EndModal(%i) ignored, the window is not shown modally",
                                         GetId().c_str(), result);
        return;
    }
    m_ModalResult = result;
    run->m_Result = result;
    EndRun(*run);
}

void CBaseWindow::AddChildWindow(WindowPtr window)
{
    if (!window)
        return;
    if (IsInChainOf(*window)) {
        zu::diag::g_Log::Instance().LogA(kLogChannel, zu::diag::LogError,
                                         "Window \"%s\" cannot take \"%s\" as its child window: it would hold itself",
                                         GetId().c_str(), window->GetId().c_str());
        return;
    }
    if (window != m_ChildWindow)
        ReleaseChildWindow();
    m_ChildWindow = window;
    window->m_ParentWindow = this;
    m_MouseMissed = true;
    window->OnAddToParentWindow();
}

void CBaseWindow::RemoveChildWindow()
{
    const WindowPtr child = m_ChildWindow;
    if (!child || !child->OnRemoveFromParentWindow())
        return;
    // The hook may have put another window in its place, which stays.
    if (m_ChildWindow == child)
        ReleaseChildWindow();
}

void CBaseWindow::ReleaseChildWindow()
{
    WindowPtr child;
    child.swap(m_ChildWindow);
    if (!child)
        return;
    m_MouseMissed = true;
    // Another window may have taken it as its child since; that link stays.
    if (child->m_ParentWindow == this)
        child->m_ParentWindow = nullptr;
    if (ModalRun* const run = FindRun(this, child.get()))
        EndRun(*run);
}

void CBaseWindow::OnAddToParentWindow() {}

bool CBaseWindow::OnRemoveFromParentWindow()
{
    return true;
}

} // namespace zu::gui
