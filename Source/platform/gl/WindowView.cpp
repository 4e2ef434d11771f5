/*
 * Looks the window up afresh on every call, so no pointer is kept past CWindow::Close.
 */
#include "platform/gl/WindowView.h"

#include "platform/gl/Window.h"

namespace zu::platform::gl {

void CWindowView::GetClientSize(int& width, int& height) const
{
    // Zeroed first, since with no window open nothing else writes the caller's variables.
    width = 0;
    height = 0;
    if (CWindow* const window = CWindow::Current())
        window->GetDrawableSize(width, height);
}

bool CWindowView::MakeContextCurrent()
{
    CWindow* const window = CWindow::Current();
    return window != nullptr && window->MakeCurrent();
}

void CWindowView::SwapBuffers()
{
    if (CWindow* const window = CWindow::Current())
        window->SwapBuffers();
}

} // namespace zu::platform::gl
