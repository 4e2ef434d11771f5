#pragma once
// A platform for tests. Its loop levels behave as the real shell's do (one
// stop-modal flag that ends the innermost level after its turn, a stop flag
// that ends them all, one event record per level), but the events come from
// a queue the test fills, and each turn hands the queued events to
// `onEvent` before the application's frame. A level that runs more than
// `maxTurns` turns ends on its own and is counted in `runawayLevels`, so a
// test that forgets to end a loop fails instead of hanging.
#include "zu/core/SystemIntegration.h"

#include <deque>
#include <functional>
#include <vector>

namespace zu::test {

class FakeSystemIntegration : public zu::core::CSystemIntegration
{
public:
    FakeSystemIntegration();

    bool Init() override { return true; }
    // The main loop: level 1.
    void Run() override { MessageLoop(); }
    void Stop() override { m_Stop = true; }
    void Shutdown() override {}
    bool EnsureSingleInstance() override { return true; }
    void DoModal() override { MessageLoop(); }
    void StopModal() override { m_StopModal = true; }
    bool ChangeScreenMode(bool, bool, unsigned long width, unsigned long height) override;
    bool GetOriginalDesktopDimentions(unsigned long& width, unsigned long& height) override;
    zu::core::EventInformation& GetCurrentEvent() override { return m_Records[size_t(m_Depth)]; }
    void DefaultWindowProc() override {}
    void GetWindowClientRect(zu::misc::Rect<int>& rect) override { rect = m_ClientRect; }
    void AdjustClientRectToWindow(zu::misc::Rect<int>&) override {}
    void GetDesktopWindowedSpace(zu::misc::Rect<int>& rect) override { rect = m_ClientRect; }
    void ScreenCoordsIntoClient(zu::misc::Vector<int>&) override {}
    void ClientCoordsIntoScreen(zu::misc::Vector<int>&) override {}
    void SetMouseCursorPos(const zu::misc::Vector<int>& point) override { m_Mouse = point; }
    void GetMouseCursorPos(zu::misc::Vector<int>& point) override { point = m_Mouse; }
    void SetSysCursor(SysCursor kind, bool show) override;
    SysCursor GetSysCursor() override { return m_SysCursor; }
    void ShowSysCursor(bool show) override { m_SysCursorShown = show; }
    bool IsSysCursorShown() override { return m_SysCursorShown; }

    // A mouse event record at a client point (top-left origin, y down) of a
    // client area `clientHeight` tall: the record's location is bottom-left.
    static zu::core::EventInformation MouseRecord(uint32_t type, int x, int y, int clientHeight);
    // A key press or release record with its characters.
    static zu::core::EventInformation KeyRecord(uint32_t type, const std::u16string& characters);

    // Queues an event for the next turn of whatever level runs then.
    void Queue(const zu::core::EventInformation& record) { m_Queue.push_back(record); }
    // A mouse event at a client point (top-left origin, y down), turned into
    // the record's bottom-left location with the client height.
    void QueueMouse(uint32_t type, int x, int y);
    // A key press or release with its characters.
    void QueueKey(uint32_t type, const std::u16string& characters);
    // Ends the draining of the turn that reaches it: the events queued after
    // it wait for the next turn.
    void QueueBreak();
    int GetDepth() const { return m_Depth; }

    std::function<void(zu::core::EventInformation&)> onEvent;
    zu::misc::Rect<int> m_ClientRect;
    int maxTurns = 200;
    int runawayLevels = 0;
    int turns = 0;
    // The deepest level that ran.
    int deepest = 0;

private:
    void MessageLoop();

    std::vector<zu::core::EventInformation> m_Records;
    std::deque<zu::core::EventInformation> m_Queue;
    int m_Depth = 0;
    bool m_StopModal = false;
    bool m_Stop = false;
    zu::misc::Vector<int> m_Mouse;
    SysCursor m_SysCursor = SysCursorPointer;
    bool m_SysCursorShown = true;
};

} // namespace zu::test
