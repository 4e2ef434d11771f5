#pragma once
// The platform object of the program (CSystemIntegration): the shell around
// the application. It creates the application object and its window
// controller (the Cocoa classes: MyCocoaApplication, MainController,
// MyOpenGLView), runs the program's own event loop, keeps one event record
// per loop level for the application's WindowProc, takes two keyboard
// shortcuts itself (Command-M minimizes, Control-Option-Shift-R toggles the
// render profile), reacts to activation, switches between the framed and
// the full-screen window, converts between screen and window coordinates,
// and shows, hides and selects the system cursor.
//
// On this platform the system's side (events, windows, the desktop, the
// cursor) is the SDL stand-in under platform/window and platform/gl. Full
// screen covers the desktop in its own mode: a request of another size is
// shown at the desktop's size and letterboxed by the renderer.
//
// The program makes one before the application's Init; the Cocoa classes
// reach it through GetMe(). Main thread only.
#include "platform/window/EventPump.h"
#include "zu/core/SystemIntegration.h"

#include <memory>
#include <vector>

namespace zu::core {

class MainController;
class MyCocoaApplication;
enum class ApplicationNotification;

class CStandaloneApplicationMacOSX : public CSystemIntegration
{
public:
    // Loop levels have records 1 to 255; a deeper level is refused.
    static constexpr int kMaxLoopDepth = 255;

    // Reads the desktop's mode and the space windows may use, once.
    CStandaloneApplicationMacOSX();
    // Forgets itself as GetMe().
    ~CStandaloneApplicationMacOSX() override;
    CStandaloneApplicationMacOSX(const CStandaloneApplicationMacOSX&) = delete;
    CStandaloneApplicationMacOSX& operator=(const CStandaloneApplicationMacOSX&) = delete;

    static CStandaloneApplicationMacOSX* GetMe();
    // The presentation options of full screen from the setting
    // "macosx_fs_options". Full screen here covers the desktop whatever
    // they say, so they are only kept.
    static void SetFullscreenOptions(int options);
    static int GetFullscreenOptions();

    bool Init() override;
    void Run() override;
    void Stop() override { m_Stop = true; }
    // Closes the window.
    void Shutdown() override;
    bool EnsureSingleInstance() override { return true; }
    void DoModal() override { MessageLoop(); }
    void StopModal() override { m_StopModal = true; }
    bool ChangeScreenMode(bool fullscreen, bool bits32, unsigned long width, unsigned long height) override;
    bool GetOriginalDesktopDimentions(unsigned long& width, unsigned long& height) override;
    EventInformation& GetCurrentEvent() override { return m_Events[size_t(m_LoopDepth)]; }
    void DefaultWindowProc() override {}
    void GetWindowClientRect(zu::misc::Rect<int>& rect) override;
    void AdjustClientRectToWindow(zu::misc::Rect<int>& rect) override;
    void GetDesktopWindowedSpace(zu::misc::Rect<int>& rect) override { rect = m_WindowedSpace; }
    void ScreenCoordsIntoClient(zu::misc::Vector<int>& point) override;
    void ClientCoordsIntoScreen(zu::misc::Vector<int>& point) override;
    void SetMouseCursorPos(const zu::misc::Vector<int>& point) override;
    void GetMouseCursorPos(zu::misc::Vector<int>& point) override;
    void SetSysCursor(SysCursor kind, bool show) override;
    SysCursor GetSysCursor() override { return m_SysCursor; }
    void ShowSysCursor(bool show) override;
    bool IsSysCursorShown() override { return m_SysCursorShown; }

    // One level of the event loop: turns of draining the pending events,
    // one application frame and one redraw, until Stop or StopModal.
    void MessageLoop();
    // The shortcuts, then the event to the application's WindowProc.
    void HandleEvent(const NativeEvent& event, uint32_t type);
    void HandleSystemNotify(ApplicationNotification notification);
    void HandleMiniaturize(bool minimized) { MinimizeApp(minimized); }
    void PerformAppDraw() { AppDraw(); }

    MyCocoaApplication* GetApplicationObject() const { return m_Application.get(); }
    MainController* GetController() const { return m_Controller.get(); }
    bool IsFullScreen() const { return m_FullScreen; }
    int GetLoopDepth() const { return m_LoopDepth; }

private:
    bool ChangeToFullScreen();
    bool ChangeToWindow(unsigned long width, unsigned long height);

    std::vector<EventInformation> m_Events;
    int m_LoopDepth = 0;
    bool m_StopModal = false;
    bool m_Stop = false;
    SysCursor m_SysCursor = SysCursorPointer;
    bool m_SysCursorShown = true;
    bool m_FullScreen = false;
    unsigned long m_DesktopWidth = 0;
    unsigned long m_DesktopHeight = 0;
    zu::misc::Rect<int> m_WindowedSpace;
    std::unique_ptr<MyCocoaApplication> m_Application;
    std::unique_ptr<MainController> m_Controller;
    zu::platform::window::CEventPump m_Pump;
};

} // namespace zu::core
