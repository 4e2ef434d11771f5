#include "zu/core/mac/MyCocoaApplication.h"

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

// A letter of the Latin script, ASCII or beyond (é, ü, ł, ...).
bool IsLatinLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
           (c >= 0x00C0 && c <= 0x024F && c != 0x00D7 && c != 0x00F7) || (c >= 0x1E00 && c <= 0x1EFF);
}

// The letter a US keyboard has at a key's place (the Mac's key codes number
// the places), or 0 for a place of no letter.
char16_t LetterAtPlace(uint16_t keyCode)
{
    static const struct
    {
        uint16_t code;
        char16_t letter;
    } kPlaces[] = {{0x00, u'a'}, {0x01, u's'}, {0x02, u'd'}, {0x03, u'f'}, {0x04, u'h'}, {0x05, u'g'}, {0x06, u'z'},
                   {0x07, u'x'}, {0x08, u'c'}, {0x09, u'v'}, {0x0B, u'b'}, {0x0C, u'q'}, {0x0D, u'w'}, {0x0E, u'e'},
                   {0x0F, u'r'}, {0x10, u'y'}, {0x11, u't'}, {0x1F, u'o'}, {0x20, u'u'}, {0x22, u'i'}, {0x23, u'p'},
                   {0x25, u'l'}, {0x26, u'j'}, {0x28, u'k'}, {0x2D, u'n'}, {0x2E, u'm'}};
    for (const auto& place : kPlaces)
        if (place.code == keyCode)
            return place.letter;
    return 0;
}

// What a key is as a key equivalent: its characters, but where it types
// no Latin letter (a Russian or Greek layout), the letter at its place, as
// the Mac matches its menus there: Command and the key in Q's place quit.
std::u16string EquivalentCharacters(const NativeEvent& key)
{
    const std::u16string& characters = key.m_CharactersIgnoringModifiers;
    if (characters.size() == 1 && IsLatinLetter(characters[0]))
        return characters;
    const char16_t letter = LetterAtPlace(key.m_KeyCode);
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
        g_Application->PlayerQuits(zu::GetTicksCount());
}

} // namespace zu::core
