#include "zu/core/mac/MyCocoaApplication.h"

#include "platform/window/KeyTable.h"
#include "zu/core/Application.h"
#include "zu/core/SystemIntegration.h"
#include "zu/misc/sys/Time.h"
#include "zu/core/mac/MainController.h"
#include "zu/core/mac/StandaloneApplicationMacOSX.h"
#include "zu/gui/WidgetManager.h"

namespace zu::core {

namespace {

// The modifiers a key equivalent names; Caps Lock does not count.
constexpr uint32_t kEquivalentModifiers = ModifierShift | ModifierControl | ModifierOption | ModifierCommand;

// What a key is as a key equivalent: its characters, but on a layout that
// types no Latin letters (Russian, Greek) the letter of a US keyboard at its
// place, as the Mac matches its menus there: Command and the key in Q's
// place quit. The layout decides, not the key: on Dvorak the key in Q's
// place types an apostrophe, and Command with it is no Command-Q.
std::u16string EquivalentCharacters(const NativeEvent& key)
{
    namespace window = zu::platform::window;
    const std::u16string& characters = key.m_CharactersIgnoringModifiers;
    if (window::LayoutTypesLatinLetters())
        return characters;
    const char16_t letter = window::UsLetterAtPlace(key.m_KeyCode);
    return letter != 0 ? std::u16string(1, letter) : characters;
}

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
    const std::u16string characters = EquivalentCharacters(key);
    for (const MenuItem& item : m_Menu) {
        if ((key.m_ModifierFlags & kEquivalentModifiers) == item.keyEquivalentModifiers &&
            characters == item.keyEquivalent) {
            (this->*item.action)();
            return true;
        }
    }
    return false;
}

uint32_t MyCocoaApplication::CurrentEventTicks() const
{
    return m_CurrentEvent != nullptr ? m_CurrentEvent->ticks : zu::GetTicksCount();
}

void MyCocoaApplication::sendEvent(const zu::platform::window::ShellEvent& event)
{
    using zu::platform::window::ShellEvent;
    // Current until its handling is done, also when a loop run from it sends others.
    struct Current
    {
        const ShellEvent*& current;
        const ShellEvent* const outer;
        ~Current() { current = outer; }
    } current{m_CurrentEvent, m_CurrentEvent};
    m_CurrentEvent = &event;
    MyOpenGLView* const view = m_Delegate != nullptr ? m_Delegate->GetView() : nullptr;
    switch (event.kind) {
    case ShellEvent::Input:
        if (event.record.m_Type == EventKeyDown && !event.repeat)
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
        if (g_Application != nullptr)
            g_Application->EndNow();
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
    if (g_Application != nullptr)
        g_Application->PlayerQuits(CurrentEventTicks());
}

} // namespace zu::core
