#pragma once
// SDL's events as the Mac delivered them: input becomes event records in
// Cocoa's model (zu/core/SystemIntegration.h), window happenings become the
// notifications and view calls the Mac shell reacts to.
//
// What differs between the two, and how it is bridged:
// - Text: SDL types characters in text-input events after the key event;
//   Cocoa gives a key event with its characters. A key that types text is
//   held back until its text arrives and then goes out as one key-down
//   record with that text. A letter with Control or Command, or a key whose
//   text does not come, has the key's own characters (upper case with
//   Shift), as Cocoa's characters without modifiers are. A key-up carries
//   the characters its key-down had.
// - Keys that type nothing carry Cocoa's characters (KeyTable.h): Backspace
//   127, forward delete 0xF728, the arrows and function keys from 0xF700.
// - Modifier keys give flags-changed records, as on the Mac.
// - Positions: SDL counts y from the window's top, Cocoa's window locations
//   from its bottom, so the translator needs the drawing area's height.
// - The wheel: SDL counts notches (1 per notch), and the view drops
//   movements of 1 or less, as it did the Mac's fine movements; a notch
//   goes out as 1.5 so that it arrives as one step.
// - Drags: held buttons turn moves into Cocoa's drag types (left, right,
//   other), which the widget manager then filters as on the Mac.
// - Presses across a box: a box of the game's own drops the input made
//   while it is up (SystemMessageBox.h), the release of a press begun
//   before it too, and leaves word as it closes. The presses the game got
//   and not the releases of were cut off by the box: they end without
//   acting (PressCancelled). Each release the game gets follows its press:
//   the later release of a button cut off, or of one pressed while the box
//   was up, is not passed on.
#include "zu/core/SystemIntegration.h"

#include <cstdint>
#include <deque>
#include <map>
#include <string>

union SDL_Event;

namespace zu::platform::window {

struct ShellEvent
{
    enum Kind
    {
        // An input event: the record holds it.
        Input,
        // The window's close box.
        CloseRequested,
        // The system asks the program to end (a termination signal); the
        // close box of the last window is CloseRequested alone.
        Quit,
        // The program got or lost the keyboard focus.
        BecameActive,
        ResignedActive,
        // The window was minimized or brought back.
        Minimized,
        Restored,
        // The window system gave the window's drawing area another size.
        Resized,
        // The presses of the mouse the game follows end without acting: a
        // box cut them off.
        PressCancelled,
    };

    Kind kind = Input;
    zu::core::EventInformation record;
};

class CEventTranslator
{
public:
    // The height of the drawing area, in pixels.
    void SetClientHeight(int height) { m_ClientHeight = height; }

    // Appends what one SDL event stands for to out: nothing for events no
    // one reads, and nothing yet for a key waiting for its text.
    void Translate(const SDL_Event& event, std::deque<ShellEvent>& out);
    // The end of a batch of events: a key still waiting for its text goes
    // out with its own characters.
    void Flush(std::deque<ShellEvent>& out);

private:
    void Emit(ShellEvent::Kind kind, std::deque<ShellEvent>& out);
    void EmitKey(uint32_t type, int scancode, uint32_t modifiers, const std::u16string& characters,
                 std::deque<ShellEvent>& out);
    void EmitMouse(uint32_t type, int x, int y, std::deque<ShellEvent>& out);
    void CancelPresses(std::deque<ShellEvent>& out);

    int m_ClientHeight = 0;
    // The modifier flags of the last key event, carried by mouse records.
    uint32_t m_Modifiers = 0;
    // The key waiting for its text. A chord (Command or Control) waits too
    // for a key that X11 types the character of at the level its modifiers
    // give (Shift and 1 type "!"): one character is then the key's, other
    // text an input method's word, which the chord committed.
    bool m_KeyWaiting = false;
    bool m_WaitingChord = false;
    int m_WaitingScancode = 0;
    uint32_t m_WaitingModifiers = 0;
    std::u16string m_WaitingOwnCharacters;
    // A chord of a letter goes out at once, with the letter: X11 types
    // nothing for it with Control, and the letter with Command alone ("q"
    // for Command-Q), which is then the chord's, not a key of its own.
    // Other text that comes right after it (an input method committing its
    // word on the chord) is the player's.
    bool m_ChordLetterSent = false;
    std::u16string m_ChordLetter;
    // Per key held down, the characters its key-down record carried.
    std::map<int, std::u16string> m_CharactersDown;
    // The buttons whose press went out and whose release did not (SDL_BUTTON masks).
    uint32_t m_ButtonsDown = 0;
};

// The event a box of the game's own puts in the queue as it closes, after
// the input made while it was up has been dropped.
SDL_Event AfterBoxEvent();

// UTF-8 as UTF-16 units; empty when the text cannot be converted.
std::u16string Utf8ToUtf16(const char* text);

} // namespace zu::platform::window
