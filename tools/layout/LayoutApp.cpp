#include "LayoutApp.h"

#include "Report.h"
#include "Screenshot.h"
#include "platform/gl/GLFunctions.h"
#include "zu/graphics/Renderer.h"

namespace layout {

void CLayoutApp::ToggleFullScreen()
{
    const bool changed = GetRenderer()->IsFullscreen() ? ChangeScreenMode(false, true, 1024, 768)
                                                       : ChangeScreenMode(true, true, 0, 0);
    Report("mode %lu %lu %d %d", GetRenderer()->GetWidth(), GetRenderer()->GetHeight(),
           int(GetRenderer()->IsFullscreen()), int(changed));
}

void CLayoutApp::OnClose()
{
    Report("quit");
}

void CLayoutApp::OnActivate(bool active)
{
    Report("active %d", int(active));
}

void CLayoutApp::DoUpdate()
{
    if (m_FramesToScreenshot > 0 && --m_FramesToScreenshot == 0)
        SaveShownFrame();
}

void CLayoutApp::SaveShownFrame()
{
    const int width = int(GetRenderer()->GetWidth());
    const int height = int(GetRenderer()->GetHeight());
    const std::string path = m_ScreenshotFolder + "/shot-" + std::to_string(++m_Screenshots) + ".bmp";
    // Between frames the back buffer still holds the whole last picture,
    // bars and cursor included: the swap copies it out and keeps it.
    const bool saved = tools::SaveScreenshot(path, width, height);
    Report("screenshot %d %d %d %s", m_Screenshots, width, height, saved ? path.c_str() : "(not written)");
}

} // namespace layout
