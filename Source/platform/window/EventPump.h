#pragma once
// The system's event queue (SDL's) read one event at a time in the Mac's
// event model, without waiting: the Mac shell drains it once per loop turn.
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
};

} // namespace zu::platform::window
