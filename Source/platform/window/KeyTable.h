#pragma once
// SDL's keys as the Mac names them: the one table from which the event
// translator (EventTranslator.h) builds key records in the Mac's event model.
//
// Mac virtual key codes number the keys by their place on the keyboard, as
// SDL's scancodes do, so a key keeps its Mac code whatever the layout (46 is
// the key where M is on a US keyboard). Keys that type no text (arrows,
// function and editing keys, Return, Tab, Escape, Backspace) have the
// character Cocoa gives for them; every other key takes its characters from
// the text the system typed.
//
// The places of a US keyboard's letters are the ones the menus' key
// equivalents fall back on where the layout types no Latin letters, as on
// the Mac: Command and the key in Q's place are Command-Q on a Russian or
// Greek layout.
#include <cstdint>
#include <functional>
#include <optional>

namespace zu::platform::window {

// The Mac has no key at this place.
constexpr uint16_t kNoMacKeyCode = 0xFFFF;

// The Mac virtual key code of the key at an SDL scancode's place.
uint16_t MacKeyCodeOfScancode(int scancode);

// Cocoa's character for a key that types no text; 0 for a key that types
// text (or that Cocoa gives no character for). Backspace is 127 and the
// forward delete 0xF728 on the Mac, where SDL's key codes say 8 and 127.
char16_t CocoaCharacterOfScancode(int scancode);

// Shift, Control, Option (Alt), Command (GUI) and Caps Lock: keys that change
// the modifier flags and type nothing.
bool IsModifierScancode(int scancode);

// Cocoa's modifier-flag word (zu::core::ModifierFlag) of an SDL modifier state.
uint32_t CocoaModifierFlags(uint16_t sdlModifiers);

// The letter a US keyboard has at the place of a Mac key code, in lower
// case; 0 at a place of no letter.
char16_t UsLetterAtPlace(uint16_t macKeyCode);

// A keyboard may have several layouts, the window system's groups (X11's
// XKB groups: with "ru,fr" group 0 is Russian and group 1 AZERTY), and the
// player switches among them. A key press tells the group it was made in
// where the window system tells it (X11 does); else the group in use is not
// known here, and SDL's keymap is the layout. SDL's keymap holds the group
// that was in use when SDL built it (at its start, or when the layouts
// changed): it does not follow a switch.
constexpr int kNoGroup = -1;

// What a layout of the keyboard types at a key's place without modifiers,
// by SDL scancode and group (kNoGroup: the group SDL's keymap holds): a
// character, or 0 for none.
using LayoutSource = std::function<char32_t(int scancode, int group)>;

// Where the layouts are read: the window system's, unless a source is set;
// an empty source puts the window system's back.
void SetLayoutSource(LayoutSource source);

// The group the key press being handled was made in, as the window system
// told it with the press, on the display it came from (an Xlib Display);
// kNoGroup for a press of which it told nothing.
void SetGroupInUse(int group, void* display);

// What the group in use types at a key's place without modifiers, where a
// key press told the group and the layouts tell the key apart from SDL's
// keymap; nothing where SDL's keymap (the key event's own code) is the
// layout.
std::optional<char32_t> CharacterInGroupInUse(int scancode);

// Whether the layout in use types Latin letters: a Latin letter at most of
// the places of a US keyboard's letters. US, Dvorak, AZERTY and QWERTZ do,
// though Dvorak has punctuation at some of them; Russian and Greek do not.
bool LayoutTypesLatinLetters();

} // namespace zu::platform::window
