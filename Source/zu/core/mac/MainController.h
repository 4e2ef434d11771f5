#pragma once
// The shell's window controller, the delegate of its application object. It
// owns the framed window, the full-screen window and the current OpenGL view.
//
// On this platform both windows are roles of the GL layer's one window
// (platform/gl/Window.h): the framed window is it in a window frame, the
// full-screen window is it covering the desktop. Closing one role while the
// other takes over keeps the window, and with it the OpenGL context and
// every texture; only Shutdown closes it.
#include "zu/core/mac/MyOpenGLView.h"
#include "zu/misc/Rect.h"

#include <memory>

namespace zu::core {

// One of the shell's windows, with its own view.
class MyWindow
{
public:
    explicit MyWindow(bool fullScreen) : m_FullScreen(fullScreen) {}

    bool IsFullScreen() const { return m_FullScreen; }
    MyOpenGLView& GetView() { return m_View; }
    // Brings the window to the front with the keyboard focus.
    void makeKeyAndOrderFront();
    void center();
    void performMiniaturize();

private:
    const bool m_FullScreen;
    MyOpenGLView m_View;
};

class MainController
{
public:
    MainController() = default;
    // Withdraws its view as the renderer's current view.
    ~MainController();
    MainController(const MainController&) = delete;
    MainController& operator=(const MainController&) = delete;

    bool IsWindowExists() const { return m_Window != nullptr; }
    MyWindow* GetWindow() const { return m_Window.get(); }
    MyWindow* GetFSWindow() const { return m_FullScreenWindow.get(); }
    // The current view: the framed window's, or the full-screen window's
    // while in full screen; null before the first window.
    MyOpenGLView* GetView() const { return m_OpenGLView; }

    // The framed window with a drawing area of the rectangle's size, titled
    // with the application's window title, in front and centred. An
    // existing framed window is only resized and centred. False, with the
    // reason logged, when the window or its context cannot be made.
    bool CreateWindow(const zu::misc::Rect<int>& rect);
    void DeleteWindow();
    // The window covering the main display, in front. False, with the
    // reason logged, when it cannot be made.
    bool CreateFullScreenWindow();
    void DeleteFSWindow();

    // Shows one black frame before a change of mode: the Mac faded a black
    // curtain over the screen in the given milliseconds, which has no
    // counterpart here.
    void fadeInScreen(int milliseconds);

    // Closes the window for good, at the program's end.
    void CloseWindows();

private:
    // Makes the window's view the current one.
    void TakeView(MyWindow& window);
    // Forgets the current view when it is the window's.
    void DropView(MyWindow& window);

    MyOpenGLView* m_OpenGLView = nullptr;
    std::unique_ptr<MyWindow> m_Window;
    std::unique_ptr<MyWindow> m_FullScreenWindow;
};

} // namespace zu::core
