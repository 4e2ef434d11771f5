/*
 * Links itself as the application and steps widget manager, clock and time manager in that order
 * each frame.
 */
#include "support/FakeApplication.h"

namespace zu::test {

FakeApplication::FakeApplication() : clockGuard(clock)
{
    platform.onEvent = [this](zu::core::EventInformation& record) { manager.HandleEvent(record); };
    zu::gui::SetApplicationLink(this);
}

FakeApplication::~FakeApplication()
{
    // Another application may have been linked since; its link must stay.
    if (zu::gui::GetApplicationLink() == this)
        zu::gui::SetApplicationLink(nullptr);
}

boost::intrusive_ptr<zu::gui::CBaseWindow> FakeApplication::GetTopWindow()
{
    boost::intrusive_ptr<zu::gui::CBaseWindow> window = manager.GetMainWindow();
    while (window && window->GetChildWindow())
        window = window->GetChildWindow();
    return window;
}

void FakeApplication::Update()
{
    ++updates;
    manager.Update();
    // The manager updates at the old time, the time manager 20 ms later by default.
    clock.Advance(frameMilliseconds);
    zu::core::g_TimeManager::Instance().Update();
    if (onUpdate)
        onUpdate();
}

} // namespace zu::test
