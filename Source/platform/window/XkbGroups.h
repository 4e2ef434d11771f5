#pragma once
// The layouts of an X display's keyboard as the X server has them: XKB's
// groups, one layout each (with "setxkbmap -layout ru,fr" group 0 is
// Russian and group 1 AZERTY), among which the player's toggle switches.
// SDL builds its keymap of the group in use when it builds it (at its start,
// and when the layouts change) and does not follow a switch: what a key
// types in the group a press was made in is read here.
#include <optional>

namespace zu::platform::window {

class CXkbGroups
{
public:
    // The keyboard of an X display (an Xlib Display), read now; nothing is
    // read from a null display, or where the engine is built without X11.
    explicit CXkbGroups(void* display);
    ~CXkbGroups();
    CXkbGroups(const CXkbGroups&) = delete;
    CXkbGroups& operator=(const CXkbGroups&) = delete;

    // What the key at an SDL scancode's place types without modifiers in a
    // group: a character, or 0 for none. Nothing for a key that has one
    // group only, which types the same whatever the group in use (every key
    // of a keyboard of one layout), and for a key whose place has no name
    // of XKB's typing block here, or that the server did not tell: SDL's
    // keymap is as good there.
    std::optional<char32_t> Character(int scancode, int group) const;

private:
    // The server's description of the keyboard (XkbDescPtr); null when
    // none was read.
    void* m_Keyboard = nullptr;
};

} // namespace zu::platform::window
