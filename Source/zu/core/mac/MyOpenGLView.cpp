/*
 * Passes what happens to the window on to the shell or to the application, each looked up at the
 * time of the call, so a call made while there is none passes nothing on. Drawing and minimizing
 * go through the shell, while the wheel, a new size and the close box go to the application
 * directly. The cursor's part keeps one flag, which HideCursor and ShowCursor change and
 * resetCursorRects hands to the window system.
 */
#include "zu/core/mac/MyOpenGLView.h"

#include "platform/window/SystemCursor.h"
#include "zu/core/Application.h"
#include "zu/core/SystemIntegration.h"
#include "zu/misc/sys/Time.h"
#include "zu/core/mac/MyCocoaApplication.h"
#include "zu/core/mac/StandaloneApplicationMacOSX.h"
#include "zu/gui/WidgetManager.h"
#include "zu/misc/Rect.h"

#include <cmath>

namespace zu::core {

void MyOpenGLView::drawRect()
{
    if (CStandaloneApplicationMacOSX* const shell = CStandaloneApplicationMacOSX::GetMe())
        shell->PerformAppDraw();
}

void MyOpenGLView::scrollWheel(const NativeEvent& event)
{
    const float delta = event.m_DeltaY;
    // Tested before truncation: 1 and -1 are dropped, while 1.5 goes on as 1 and -2.7 as -2.
    if (std::fabs(delta) <= 1 || g_Application == nullptr)
        return;
    g_Application->GetWidgetManager().HandleMouseWheelEvent(zu::misc::TruncateToInt(event.m_LocationInWindow.x),
                                                           zu::misc::TruncateToInt(event.m_LocationInWindow.y),
                                                           zu::misc::TruncateToInt(delta));
}

void MyOpenGLView::reshape()
{
    if (g_Application != nullptr)
        g_Application->ViewResized();
}

void MyOpenGLView::windowDidMiniaturize()
{
    if (CStandaloneApplicationMacOSX* const shell = CStandaloneApplicationMacOSX::GetMe())
        shell->HandleMiniaturize(true);
}

void MyOpenGLView::windowDidDeminiaturize()
{
    if (CStandaloneApplicationMacOSX* const shell = CStandaloneApplicationMacOSX::GetMe())
        shell->HandleMiniaturize(false);
}

bool MyOpenGLView::windowShouldClose()
{
    // With no application there is nobody to ask, so the window may close.
    if (g_Application == nullptr)
        return true;
    // The press is the event the application object is sending.
    const CStandaloneApplicationMacOSX* const shell = CStandaloneApplicationMacOSX::GetMe();
    const MyCocoaApplication* const application = shell != nullptr ? shell->GetApplicationObject() : nullptr;
    return g_Application->PlayerQuits(application != nullptr ? application->CurrentEventTicks() : zu::GetTicksCount());
}

void MyOpenGLView::HideCursor()
{
    // Only a change goes to the system; to apply an unchanged state again, call resetCursorRects.
    if (!m_IsCursorShown)
        return;
    m_IsCursorShown = false;
    resetCursorRects();
}

void MyOpenGLView::ShowCursor()
{
    if (m_IsCursorShown)
        return;
    m_IsCursorShown = true;
    resetCursorRects();
}

void MyOpenGLView::resetCursorRects()
{
    zu::platform::window::ShowSystemCursor(m_IsCursorShown);
}

} // namespace zu::core
