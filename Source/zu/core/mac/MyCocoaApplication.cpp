#include "zu/core/mac/MyCocoaApplication.h"

#include "zu/core/Application.h"
#include "zu/core/SystemIntegration.h"
#include "zu/core/mac/MainController.h"
#include "zu/core/mac/StandaloneApplicationMacOSX.h"
#include "zu/gui/WidgetManager.h"

namespace zu::core {

namespace {

// The modifiers a key equivalent names; Caps Lock does not count.
constexpr uint32_t kEquivalentModifiers = ModifierShift | ModifierControl | ModifierOption | ModifierCommand;

} // namespace

void MyCocoaApplication::run()
{
    m_Running = true;
    CreateGameMenu();
}

void MyCocoaApplication::CreateGameMenu()
{
    m_Menu.clear();
    m_Menu.push_back(MenuItem{"Quit", u"q", ModifierCommand, &MyCocoaApplication::terminate});
}

bool MyCocoaApplication::PerformKeyEquivalent(const zu::platform::window::ShellEvent& event)
{
    const NativeEvent& key = event.record.m_Event;
    for (const MenuItem& item : m_Menu) {
        if ((key.m_ModifierFlags & kEquivalentModifiers) == item.keyEquivalentModifiers &&
            key.m_CharactersIgnoringModifiers == item.keyEquivalent) {
            (this->*item.action)();
            return true;
        }
    }
    return false;
}

void MyCocoaApplication::sendEvent(const zu::platform::window::ShellEvent& event)
{
    using zu::platform::window::ShellEvent;
    MyOpenGLView* const view = m_Delegate != nullptr ? m_Delegate->GetView() : nullptr;
    switch (event.kind) {
    case ShellEvent::Input:
        if (event.record.m_Type == EventKeyDown)
            PerformKeyEquivalent(event);
        else if (event.record.m_Type == EventScrollWheel && view != nullptr)
            view->scrollWheel(event.record.m_Event);
        break;
    case ShellEvent::CloseRequested:
        if (view != nullptr)
            view->windowShouldClose();
        break;
    case ShellEvent::Quit:
        // The system asks, and nobody is there to answer what the closing
        // game asks: stopped first, the shell's loops run no further turn,
        // so a dialog shown on the way out, or one that is up, answers 0
        // at once and the game ends and saves (a close that already runs
        // goes on to its end).
        if (CStandaloneApplicationMacOSX* const shell = CStandaloneApplicationMacOSX::GetMe())
            shell->Stop();
        terminate();
        break;
    case ShellEvent::BecameActive:
        handleEventNotify(ApplicationNotification::DidBecomeActive);
        break;
    case ShellEvent::ResignedActive:
        handleEventNotify(ApplicationNotification::DidResignActive);
        break;
    case ShellEvent::Minimized:
        if (view != nullptr)
            view->windowDidMiniaturize();
        break;
    case ShellEvent::Restored:
        if (view != nullptr)
            view->windowDidDeminiaturize();
        break;
    case ShellEvent::Resized:
        if (view != nullptr)
            view->reshape();
        break;
    case ShellEvent::PressCancelled:
        if (g_Application != nullptr)
            g_Application->GetWidgetManager().CancelPress();
        break;
    }
}

void MyCocoaApplication::handleEventNotify(ApplicationNotification notification)
{
    CStandaloneApplicationMacOSX* const shell = CStandaloneApplicationMacOSX::GetMe();
    if (m_Running && shell != nullptr)
        shell->HandleSystemNotify(notification);
}

void MyCocoaApplication::terminate()
{
    if (g_Application != nullptr && !g_Application->IsClosing())
        g_Application->Stop();
}

} // namespace zu::core
