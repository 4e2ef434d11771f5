#pragma once
// The engine's application object running the test layout: it switches
// screen modes on request, takes screenshots of the shown frame, and
// reports its modes and its closing.
#include "zu/core/Application.h"

#include <string>

namespace layout {

class CLayoutApp : public zu::core::CApplication
{
public:
    // Screenshots go to the folder as shot-1.bmp, shot-2.bmp, ...
    explicit CLayoutApp(const std::string& screenshotFolder) : m_ScreenshotFolder(screenshotFolder) {}

    // Full screen at the desktop's size, or back to the 1024 x 768 window.
    void ToggleFullScreen();
    // Saves the frame shown once some more have been drawn, so that what
    // came before the request is on the screen (a window manager finishes
    // a change of mode in its own time).
    void RequestScreenshot() { m_FramesToScreenshot = kScreenshotDelay; }

    void OnClose() override;
    void OnActivate(bool active) override;
    void DoUpdate() override;

private:
    static constexpr int kScreenshotDelay = 10;

    void SaveShownFrame();

    std::string m_ScreenshotFolder;
    int m_FramesToScreenshot = 0;
    int m_Screenshots = 0;
};

} // namespace layout
