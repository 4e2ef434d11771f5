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
// - Layouts: a keyboard of several layouts (X11's groups) has them in use
//   one at a time, and SDL's keymap holds the one that was in use when SDL
//   built it. X11 tells the group with each key press: a key's own
//   characters, and the layout the shell asks of (KeyTable.h), are those
//   of the group its press was made in.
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
// - Repeats: a key held down comes again and again as SDL repeats it; each
//   repeat is a key-down record marked as one, as Cocoa's isARepeat is.
// - Times: Cocoa's events carry when they were made, SDL's when SDL queued
//   them. Each shell event carries the tick (platform::sys::Milliseconds)
//   at which the player made it where the window system tells: on X11 the
//   server's time of a key press and of the window manager's close request
//   (WM_DELETE_WINDOW), which SDL hands over as SDL_SYSWMEVENT just before
//   the events it derives from the same X event. Everything else (and
//   everything on a system that tells no time) carries the tick at which
//   the translator read it.
#include "platform/window/KeyTable.h"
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
    // When the player made the event, on the engine's tick clock.
    uint32_t ticks = 0;
    // A key-down that the system repeats while the key is held.
    bool repeat = false;
};

// The X server's clock (milliseconds, wrapping at 2^32) on the engine's tick
// clock. Every event is read after it was made, so "tick at reading minus
// server time" is at least the clocks' true difference, and the smallest
// one seen over the events read is the closest to it: server times placed
// with it are never later than the tick at which their event was read, and
// two of them keep the server's distance between them whenever the program
// reads them.
class CServerClock
{
public:
    // The tick of an event the server made at serverTime and the program
    // read at readTicks.
    uint32_t TicksOf(uint32_t serverTime, uint32_t readTicks);

private:
    bool m_Known = false;
    uint32_t m_Offset = 0;
};

class CEventTranslator
{
public:
    // The height of the drawing area, in pixels.
    void SetClientHeight(int height) { m_ClientHeight = height; }

    // Appends what one SDL event stands for to out: nothing for events no
    // one reads, and nothing yet for a key waiting for its text. Read at
    // the tick the clock (platform::sys::Milliseconds) has now.
    void Translate(const SDL_Event& event, std::deque<ShellEvent>& out);
    // The end of a batch of events: a key still waiting for its text goes
    // out with its own characters.
    void Flush(std::deque<ShellEvent>& out);

private:
    // What an X event handed over as SDL_SYSWMEVENT tells of the SDL events
    // that SDL derives from it next.
    struct SystemSource
    {
        // (Not X11's names, which its headers make macros of.)
        enum Kind
        {
            Other,
            // A key press, made at ticks.
            KeyPressed,
            // A client message of 32-bit words, whose second is the server's
            // time when it is the window manager's close request.
            WordsMessage,
        };
        Kind kind = Other;
        uint32_t ticks = 0;
        uint32_t serverTime = 0;
        // A key press's layout group (KeyTable.h), and the display (an Xlib
        // Display) whose keyboard has it.
        int group = kNoGroup;
        void* display = nullptr;
    };

    void NoteSystemEvent(const SDL_Event& event);
    // The tick of an event the server made at serverTime and the translator
    // reads now; the tick of reading when the server gave no time.
    uint32_t TicksOfServerTime(uint32_t serverTime);
    void Emit(ShellEvent::Kind kind, uint32_t ticks, std::deque<ShellEvent>& out);
    void EmitKey(uint32_t type, int scancode, uint32_t modifiers, const std::u16string& characters, uint32_t ticks,
                 bool repeat, std::deque<ShellEvent>& out);
    void EmitMouse(uint32_t type, int x, int y, std::deque<ShellEvent>& out);
    void CancelPresses(std::deque<ShellEvent>& out);

    int m_ClientHeight = 0;
    // The tick at which the event being translated was read.
    uint32_t m_ReadTicks = 0;
    CServerClock m_ServerClock;
    // The X event SDL handed over last, for the events SDL derives from it;
    // any other event ends it.
    SystemSource m_Source;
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
    uint32_t m_WaitingTicks = 0;
    bool m_WaitingRepeat = false;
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
