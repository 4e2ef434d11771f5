#pragma once
// The system's event queue (SDL's) read one event at a time in the Mac's
// event model, without waiting: the Mac shell drains it once per loop turn.
// A new size of the window comes as a Resized event, also when SDL never
// heard of it; a termination signal the program took comes as Quit
// (QuitRequest.h). SDL hands the pump the window system's own events too
// (SDL_SYSWMEVENT), for the times they tell.
#include "platform/window/EventTranslator.h"

#include <deque>

namespace zu::platform::window {

class CEventPump
{
public:
    // The next pending event; false when none is pending.
    bool Next(ShellEvent& event);

private:
    CEventTranslator m_Translator;
    std::deque<ShellEvent> m_Ready;
    // The current batch has ended in a Resized event.
    bool m_ResizeReported = false;
};

} // namespace zu::platform::window
