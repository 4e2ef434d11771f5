#pragma once
// The shell's application object: it finishes the program's launch (the
// event loop is the shell's own), holds the application menu, turns Quit
// into a request to stop the program, and does the system's own handling of
// each event before the shell sees it: the window's close box and
// minimizing, activation, the menu's key equivalents and the view's wheel.
//
// The menu has one item on this platform, Quit (Command-Q); hiding the
// program or the others has no counterpart on a Linux desktop.
#include "platform/window/EventTranslator.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zu::core {

class MainController;

// The system notifications the application object observes.
enum class ApplicationNotification
{
    DidResignActive,
    DidBecomeActive,
};

class MyCocoaApplication
{
public:
    struct MenuItem
    {
        std::string title;
        // The key, with these modifier flags (zu::core::ModifierFlag), that chooses the item.
        std::u16string keyEquivalent;
        uint32_t keyEquivalentModifiers;
        void (MyCocoaApplication::*action)();
    };

    void setDelegate(MainController* controller) { m_Delegate = controller; }
    MainController* delegate() const { return m_Delegate; }

    // Finishes the launch: observes the notifications and builds the menu;
    // no event loop here.
    void run();
    bool IsRunning() const { return m_Running; }
    // The system's handling of one event, before the shell's. A key's
    // repeats, as it is held down, choose no menu item: one press is one.
    void sendEvent(const zu::platform::window::ShellEvent& event);
    // The event being sent, as Cocoa's currentEvent; null between events.
    // Events sent while one is (by a loop run from its handling) are
    // current in their turn, and then the outer one again.
    const zu::platform::window::ShellEvent* currentEvent() const { return m_CurrentEvent; }
    // When the player made the event being sent, on the tick clock
    // (zu::GetTicksCount); the tick now between events.
    uint32_t CurrentEventTicks() const;
    // To the shell's HandleSystemNotify, once launched.
    void handleEventNotify(ApplicationNotification notification);
    // Quit does not end the process: the application stops, its close hook
    // runs and the loop ends; the program then shuts down. While the close
    // hook runs its questions wait for the player, and Quit counts with the
    // close box (CApplication::PlayerQuits), at the time the player chose it.
    void terminate();

    void CreateGameMenu();
    const std::vector<MenuItem>& GetMenu() const { return m_Menu; }

private:
    // Runs the action of the menu item whose key equivalent the key event
    // is; false when none is. A layout that types Latin letters is matched
    // by the key's characters; one that does not (Russian, Greek) by the
    // letter of a US keyboard at the key's place, as the Mac does.
    bool PerformKeyEquivalent(const zu::platform::window::ShellEvent& event);

    MainController* m_Delegate = nullptr;
    const zu::platform::window::ShellEvent* m_CurrentEvent = nullptr;
    bool m_Running = false;
    std::vector<MenuItem> m_Menu;
};

} // namespace zu::core
