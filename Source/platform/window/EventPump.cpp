#include "platform/window/EventPump.h"

#include "platform/gl/Window.h"
#include "platform/window/QuitRequest.h"

#include <SDL.h>

namespace zu::platform::window {

namespace {

// Whether the window system has given the window another size: asked when
// SDL hears of a change, and once at the end of each batch, since SDL does
// not hear of every change (a size it asked for itself is taken as given).
bool WindowResized()
{
    gl::CWindow* const window = gl::CWindow::Current();
    return window != nullptr && window->UpdateSize();
}

bool IsSizeChange(const SDL_Event& event)
{
    return event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED;
}

} // namespace

bool CEventPump::Next(ShellEvent& event)
{
    // The X events SDL derives its own from tell when the player made them
    // (EventTranslator.h). SDL turns them off whenever its event loop starts.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    while (m_Ready.empty()) {
        int width = 0;
        int height = 0;
        if (gl::CWindow* const window = gl::CWindow::Current())
            window->GetDrawableSize(width, height);
        m_Translator.SetClientHeight(height);
        SDL_Event polled;
        // A termination signal is SDL's quit event, as SDL makes it of the
        // signals it takes itself.
        if (TakeTerminationSignal()) {
            polled = {};
            polled.type = SDL_QUIT;
            m_Translator.Translate(polled, m_Ready);
            continue;
        }
        if (SDL_PollEvent(&polled) == 0) {
            m_Translator.Flush(m_Ready);
            // Asked once per batch: a batch that ends in Resized ends without asking again.
            if (m_Ready.empty()) {
                if (!m_ResizeReported && WindowResized()) {
                    m_Ready.push_back(ShellEvent{ShellEvent::Resized, {}});
                    m_ResizeReported = true;
                } else {
                    m_ResizeReported = false;
                }
            }
            break;
        }
        // Input that follows the change is placed in the new size.
        if (IsSizeChange(polled) && WindowResized())
            m_Ready.push_back(ShellEvent{ShellEvent::Resized, {}});
        if (polled.type == SDL_QUIT)
            NoteQuitFromOutside();
        m_Translator.Translate(polled, m_Ready);
    }
    if (m_Ready.empty())
        return false;
    event = m_Ready.front();
    m_Ready.pop_front();
    return true;
}

} // namespace zu::platform::window
