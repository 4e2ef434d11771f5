/*
 * Finds the character a key types in a given keyboard group, from the X server's keyboard
 * description. The constructor reads the key map and key names once and the destructor frees them,
 * so a later change of layout is not seen by an existing object. Character goes from SDL's
 * scancode to the XKB place name, from there to the key code, then to the key symbol and its
 * Unicode character. Built without ZU_READ_XKB, the class has no answer for any key.
 */
#include "platform/window/XkbGroups.h"

#if ZU_READ_XKB

#include <SDL.h>

#include <cstring>

#include <xkbcommon/xkbcommon.h>

// Last: Xlib's macros take common names.
#include <X11/XKBlib.h>

namespace zu::platform::window {

namespace {

// XKB names the keys of the typing block by their places, as SDL's
// scancodes do: AD01 is the first key of the row whose US letters are
// Q to P, whatever it types.
struct PlaceName
{
    SDL_Scancode scancode;
    // One more than XKB's four characters, for the terminating zero.
    char name[XkbKeyNameLength + 1];
};

constexpr PlaceName kPlaceNames[] = {
    {SDL_SCANCODE_GRAVE, "TLDE"},        {SDL_SCANCODE_1, "AE01"},          {SDL_SCANCODE_2, "AE02"},
    {SDL_SCANCODE_3, "AE03"},            {SDL_SCANCODE_4, "AE04"},          {SDL_SCANCODE_5, "AE05"},
    {SDL_SCANCODE_6, "AE06"},            {SDL_SCANCODE_7, "AE07"},          {SDL_SCANCODE_8, "AE08"},
    {SDL_SCANCODE_9, "AE09"},            {SDL_SCANCODE_0, "AE10"},          {SDL_SCANCODE_MINUS, "AE11"},
    {SDL_SCANCODE_EQUALS, "AE12"},       {SDL_SCANCODE_Q, "AD01"},          {SDL_SCANCODE_W, "AD02"},
    {SDL_SCANCODE_E, "AD03"},            {SDL_SCANCODE_R, "AD04"},          {SDL_SCANCODE_T, "AD05"},
    {SDL_SCANCODE_Y, "AD06"},            {SDL_SCANCODE_U, "AD07"},          {SDL_SCANCODE_I, "AD08"},
    {SDL_SCANCODE_O, "AD09"},            {SDL_SCANCODE_P, "AD10"},          {SDL_SCANCODE_LEFTBRACKET, "AD11"},
    {SDL_SCANCODE_RIGHTBRACKET, "AD12"}, {SDL_SCANCODE_A, "AC01"},          {SDL_SCANCODE_S, "AC02"},
    {SDL_SCANCODE_D, "AC03"},            {SDL_SCANCODE_F, "AC04"},          {SDL_SCANCODE_G, "AC05"},
    {SDL_SCANCODE_H, "AC06"},            {SDL_SCANCODE_J, "AC07"},          {SDL_SCANCODE_K, "AC08"},
    {SDL_SCANCODE_L, "AC09"},            {SDL_SCANCODE_SEMICOLON, "AC10"},  {SDL_SCANCODE_APOSTROPHE, "AC11"},
    {SDL_SCANCODE_BACKSLASH, "BKSL"},    {SDL_SCANCODE_Z, "AB01"},          {SDL_SCANCODE_X, "AB02"},
    {SDL_SCANCODE_C, "AB03"},            {SDL_SCANCODE_V, "AB04"},          {SDL_SCANCODE_B, "AB05"},
    {SDL_SCANCODE_N, "AB06"},            {SDL_SCANCODE_M, "AB07"},          {SDL_SCANCODE_COMMA, "AB08"},
    {SDL_SCANCODE_PERIOD, "AB09"},       {SDL_SCANCODE_SLASH, "AB10"},      {SDL_SCANCODE_NONUSBACKSLASH, "LSGT"},
};

// Null for a key outside the table, such as a function key.
const char* PlaceNameOf(int scancode)
{
    for (const PlaceName& place : kPlaceNames)
        if (place.scancode == scancode)
            return place.name;
    return nullptr;
}

// The key code the keyboard has at a named place; 0 for none.
KeyCode KeyCodeNamed(const XkbDescRec& keyboard, const char* name)
{
    // A four-letter XKB name fills its field with no terminating zero, so the comparison is
    // bounded. X key codes start at 8, which leaves 0 free to mean none.
    for (int code = keyboard.min_key_code; code <= keyboard.max_key_code; ++code)
        if (std::strncmp(keyboard.names->keys[code].name, name, XkbKeyNameLength) == 0)
            return KeyCode(code);
    return 0;
}

} // namespace

CXkbGroups::CXkbGroups(void* display)
{
    if (display == nullptr)
        return;
    Display* const x = static_cast<Display*>(display);
    XkbDescPtr keyboard = XkbGetMap(x, XkbKeyTypesMask | XkbKeySymsMask, XkbUseCoreKbd);
    if (keyboard == nullptr)
        return;
    if (XkbGetNames(x, XkbKeyNamesMask, keyboard) != Success || keyboard->names == nullptr ||
        keyboard->names->keys == nullptr) {
        // The map is already allocated here, and the destructor frees only what m_Keyboard holds.
        XkbFreeKeyboard(keyboard, 0, True);
        return;
    }
    // Set last, once map and names are both there: Character tests this pointer alone before it
    // uses either.
    m_Keyboard = keyboard;
}

CXkbGroups::~CXkbGroups()
{
    if (m_Keyboard != nullptr)
        XkbFreeKeyboard(static_cast<XkbDescPtr>(m_Keyboard), 0, True);
}

// No value means the key or group cannot be looked up, or the key has fewer than two groups; 0
// means it was looked up but gives no character. With US and Russian as groups 0 and 1, Q's
// scancode and group 1 go by AD01 to U+0439.
std::optional<char32_t> CXkbGroups::Character(int scancode, int group) const
{
    const char* const name = PlaceNameOf(scancode);
    if (m_Keyboard == nullptr || name == nullptr || group < 0 || group >= XkbNumKbdGroups)
        return std::nullopt;
    const XkbDescPtr keyboard = static_cast<XkbDescPtr>(m_Keyboard);
    const KeyCode code = KeyCodeNamed(*keyboard, name);
    if (code == 0 || XkbKeyNumGroups(keyboard, code) < 2)
        return std::nullopt;
    // The server's own rules for a group the key lacks (wrapped, clamped or
    // redirected), with no modifier: the key's first level.
    unsigned int consumed = 0;
    KeySym symbol = NoSymbol;
    // The group travels in bits 13 and 14 of the state, so group 1 gives 0x2000; the range check
    // above keeps it within these two bits.
    if (!XkbTranslateKeyCode(keyboard, code, XkbBuildCoreState(0, unsigned(group)), &consumed, &symbol))
        return char32_t(0);
    return char32_t(xkb_keysym_to_utf32(xkb_keysym_t(symbol)));
}

} // namespace zu::platform::window

#else

namespace zu::platform::window {

CXkbGroups::CXkbGroups(void* display)
{
    (void)display;
}

CXkbGroups::~CXkbGroups() = default;

std::optional<char32_t> CXkbGroups::Character(int scancode, int group) const
{
    (void)scancode;
    (void)group;
    // The same answer as for a key that cannot be looked up, so callers need no case for this
    // build.
    return std::nullopt;
}

} // namespace zu::platform::window

#endif
