#include "platform/window/EventPump.h"

#include "platform/gl/Window.h"

#include <SDL.h>

namespace zu::platform::window {

bool CEventPump::Next(ShellEvent& event)
{
    while (m_Ready.empty()) {
        int width = 0;
        int height = 0;
        if (gl::CWindow* const window = gl::CWindow::Current())
            window->GetDrawableSize(width, height);
        m_Translator.SetClientHeight(height);
        SDL_Event polled;
        if (SDL_PollEvent(&polled) == 0) {
            m_Translator.Flush(m_Ready);
            break;
        }
        m_Translator.Translate(polled, m_Ready);
    }
    if (m_Ready.empty())
        return false;
    event = m_Ready.front();
    m_Ready.pop_front();
    return true;
}

} // namespace zu::platform::window
