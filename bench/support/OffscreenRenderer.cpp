/*
 * Opens a window, sets its view and builds the renderer, in that order; when no window opens, the
 * renderer stays null and Renderer() must not be called.
 */
#include "OffscreenRenderer.h"

#include "platform/gl/Window.h"

#include <cstdlib>

namespace zu::bench {

bool OffscreenRenderer::Open(int size)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (zu::platform::gl::CWindow::Open("bench", size, size, false) == nullptr)
        return false;
    zu::platform::gl::SetCurrentView(&m_View);
    m_Renderer = std::make_unique<zu::graphics::CRenderer>();
    m_Renderer->SetSourceResolution(size, size);
    m_Renderer->InitWindow(false, true, unsigned(size), unsigned(size));
    return true;
}

} // namespace zu::bench
