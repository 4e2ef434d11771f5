/*
 * Runs nested message loops over one shared queue of test events. Each turn hands queued events to
 * the handler, then updates and draws the application, and only then looks at the stop-modal flag.
 * A handler or frame may open a deeper level, which goes on draining the same queue.
 */
#include "support/FakeSystemIntegration.h"

#include <algorithm>

namespace zu::test {

namespace {

// The shell keeps one record per level and refuses deeper nesting.
const int kMaxDepth = 255;
// A type no platform event has, marking the end of a turn's events.
const uint32_t kTurnBreak = 0xFFFFFFFFu;

} // namespace

// One slot more than the deepest level, because levels count from 1 and slot 0 serves calls
// outside a loop. The vector never grows, so references to records stay valid.
FakeSystemIntegration::FakeSystemIntegration() : m_ClientRect(0, 0, 1024, 768), m_Records(kMaxDepth + 1) {}

bool FakeSystemIntegration::ChangeScreenMode(bool, bool, unsigned long width, unsigned long height)
{
    m_ClientRect = zu::misc::Rect<int>(0, 0, int(width), int(height));
    return true;
}

bool FakeSystemIntegration::GetOriginalDesktopDimentions(unsigned long& width, unsigned long& height)
{
    width = unsigned(m_ClientRect.width);
    height = unsigned(m_ClientRect.height);
    return true;
}

void FakeSystemIntegration::SetSysCursor(SysCursor kind, bool show)
{
    m_SysCursor = kind;
    // A false show leaves the visibility as it was; only ShowSysCursor hides the cursor.
    if (show)
        ShowSysCursor(true);
}

zu::core::EventInformation FakeSystemIntegration::MouseRecord(uint32_t type, int x, int y, int clientHeight)
{
    zu::core::EventInformation record;
    record.m_Type = type;
    // The y axis is flipped: y 100 in a client area 768 tall becomes 668.
    record.m_Event.m_LocationInWindow = zu::misc::Vector<float>(float(x), float(clientHeight - y));
    return record;
}

zu::core::EventInformation FakeSystemIntegration::KeyRecord(uint32_t type, const std::u16string& characters)
{
    zu::core::EventInformation record;
    record.m_Type = type;
    record.m_Event.m_CharactersIgnoringModifiers = characters;
    return record;
}

void FakeSystemIntegration::QueueMouse(uint32_t type, int x, int y)
{
    Queue(MouseRecord(type, x, y, m_ClientRect.height));
}

void FakeSystemIntegration::QueueKey(uint32_t type, const std::u16string& characters)
{
    Queue(KeyRecord(type, characters));
}

void FakeSystemIntegration::QueueBreak()
{
    zu::core::EventInformation record;
    record.m_Type = kTurnBreak;
    Queue(record);
}

void FakeSystemIntegration::MessageLoop()
{
    if (m_Depth >= kMaxDepth)
        return;
    ++m_Depth;
    deepest = std::max(deepest, m_Depth);
    for (int turn = 0;; ++turn) {
        // With the default limit of 200, turns 0 to 199 run and the level then ends.
        if (turn == maxTurns) {
            ++runawayLevels;
            break;
        }
        ++turns;
        while (!m_Stop && !m_Queue.empty()) {
            // Copied and removed before the handler runs, since a nested loop inside it would
            // otherwise meet the same event again.
            const zu::core::EventInformation record = m_Queue.front();
            m_Queue.pop_front();
            // Leaves only the draining; the turn's frame still follows.
            if (record.m_Type == kTurnBreak)
                break;
            m_Records[size_t(m_Depth)] = record;
            if (onEvent)
                onEvent(m_Records[size_t(m_Depth)]);
        }
        // The stop flag is not reset, so each enclosing level ends here too, without another
        // frame.
        if (m_Stop)
            break;
        AppUpdate();
        AppDraw();
        if (m_StopModal)
            break;
    }
    // Cleared so that the request ends this level alone and not the one around it.
    m_StopModal = false;
    --m_Depth;
}

} // namespace zu::test
