/*
 * Maps SDL scancodes to Mac key codes and Cocoa characters, and answers what the keyboard layout
 * in use types at a key. One constant table feeds an index built on first use, which the lookups
 * by scancode and by Mac code read. Layout questions rest on two pieces of process-wide state: a
 * replaceable layout source and the group of the key press being handled. The group has to be set
 * before the layout is asked about, since the answer is for the group set last. A set source is
 * asked before the window system's groups, and SDL's keymap is the last resort.
 */
#include "platform/window/KeyTable.h"

#include "platform/window/XkbGroups.h"
#include "zu/core/SystemIntegration.h"

#include <SDL.h>

#include <array>
#include <memory>
#include <utility>

namespace zu::platform::window {

namespace {

struct KeyEntry
{
    SDL_Scancode scancode;
    // 0 is a real code here (the key at A's place), so a key without one holds kNoMacKeyCode
    // instead.
    uint16_t macKeyCode;
    // Cocoa's character for a key that types no text, else 0.
    char16_t character;
};

// Cocoa's characters of keys that type no text.
constexpr char16_t kEnter = 3;
constexpr char16_t kTab = 9;
constexpr char16_t kReturn = 13;
constexpr char16_t kEscape = 27;
constexpr char16_t kBackspace = 127;
constexpr char16_t kUpArrow = 0xF700;
constexpr char16_t kDownArrow = 0xF701;
constexpr char16_t kLeftArrow = 0xF702;
constexpr char16_t kRightArrow = 0xF703;
// The table counts from here: F17 is kF1 + 16, which is 0xF714.
constexpr char16_t kF1 = 0xF704; // F2 to F24 follow in order
constexpr char16_t kInsert = 0xF727;
constexpr char16_t kForwardDelete = 0xF728;
constexpr char16_t kHome = 0xF729;
constexpr char16_t kEnd = 0xF72B;
constexpr char16_t kPageUp = 0xF72C;
constexpr char16_t kPageDown = 0xF72D;
constexpr char16_t kPrintScreen = 0xF72E;
constexpr char16_t kScrollLock = 0xF72F;
constexpr char16_t kPause = 0xF730;
constexpr char16_t kMenu = 0xF735;

// The order of the rows does not matter to the lookups, but each scancode and each Mac code may
// stand in one row only: the index keeps the last row it meets.
constexpr KeyEntry kKeys[] = {
    {SDL_SCANCODE_A, 0x00, 0},
    {SDL_SCANCODE_S, 0x01, 0},
    {SDL_SCANCODE_D, 0x02, 0},
    {SDL_SCANCODE_F, 0x03, 0},
    {SDL_SCANCODE_H, 0x04, 0},
    {SDL_SCANCODE_G, 0x05, 0},
    {SDL_SCANCODE_Z, 0x06, 0},
    {SDL_SCANCODE_X, 0x07, 0},
    {SDL_SCANCODE_C, 0x08, 0},
    {SDL_SCANCODE_V, 0x09, 0},
    {SDL_SCANCODE_NONUSBACKSLASH, 0x0A, 0},
    {SDL_SCANCODE_B, 0x0B, 0},
    {SDL_SCANCODE_Q, 0x0C, 0},
    {SDL_SCANCODE_W, 0x0D, 0},
    {SDL_SCANCODE_E, 0x0E, 0},
    {SDL_SCANCODE_R, 0x0F, 0},
    {SDL_SCANCODE_Y, 0x10, 0},
    {SDL_SCANCODE_T, 0x11, 0},
    {SDL_SCANCODE_1, 0x12, 0},
    {SDL_SCANCODE_2, 0x13, 0},
    {SDL_SCANCODE_3, 0x14, 0},
    {SDL_SCANCODE_4, 0x15, 0},
    {SDL_SCANCODE_6, 0x16, 0},
    {SDL_SCANCODE_5, 0x17, 0},
    {SDL_SCANCODE_EQUALS, 0x18, 0},
    {SDL_SCANCODE_9, 0x19, 0},
    {SDL_SCANCODE_7, 0x1A, 0},
    {SDL_SCANCODE_MINUS, 0x1B, 0},
    {SDL_SCANCODE_8, 0x1C, 0},
    {SDL_SCANCODE_0, 0x1D, 0},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1E, 0},
    {SDL_SCANCODE_O, 0x1F, 0},
    {SDL_SCANCODE_U, 0x20, 0},
    {SDL_SCANCODE_LEFTBRACKET, 0x21, 0},
    {SDL_SCANCODE_I, 0x22, 0},
    {SDL_SCANCODE_P, 0x23, 0},
    {SDL_SCANCODE_RETURN, 0x24, kReturn},
    {SDL_SCANCODE_L, 0x25, 0},
    {SDL_SCANCODE_J, 0x26, 0},
    {SDL_SCANCODE_APOSTROPHE, 0x27, 0},
    {SDL_SCANCODE_K, 0x28, 0},
    {SDL_SCANCODE_SEMICOLON, 0x29, 0},
    {SDL_SCANCODE_BACKSLASH, 0x2A, 0},
    {SDL_SCANCODE_COMMA, 0x2B, 0},
    {SDL_SCANCODE_SLASH, 0x2C, 0},
    {SDL_SCANCODE_N, 0x2D, 0},
    {SDL_SCANCODE_M, 0x2E, 0},
    {SDL_SCANCODE_PERIOD, 0x2F, 0},
    {SDL_SCANCODE_TAB, 0x30, kTab},
    {SDL_SCANCODE_SPACE, 0x31, 0},
    {SDL_SCANCODE_GRAVE, 0x32, 0},
    {SDL_SCANCODE_BACKSPACE, 0x33, kBackspace},
    {SDL_SCANCODE_ESCAPE, 0x35, kEscape},
    {SDL_SCANCODE_RGUI, 0x36, 0},
    {SDL_SCANCODE_LGUI, 0x37, 0},
    {SDL_SCANCODE_LSHIFT, 0x38, 0},
    {SDL_SCANCODE_CAPSLOCK, 0x39, 0},
    {SDL_SCANCODE_LALT, 0x3A, 0},
    {SDL_SCANCODE_LCTRL, 0x3B, 0},
    {SDL_SCANCODE_RSHIFT, 0x3C, 0},
    {SDL_SCANCODE_RALT, 0x3D, 0},
    {SDL_SCANCODE_RCTRL, 0x3E, 0},
    {SDL_SCANCODE_F17, 0x40, char16_t(kF1 + 16)},
    {SDL_SCANCODE_KP_PERIOD, 0x41, 0},
    {SDL_SCANCODE_KP_MULTIPLY, 0x43, 0},
    {SDL_SCANCODE_KP_PLUS, 0x45, 0},
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x47, 0},
    {SDL_SCANCODE_KP_DIVIDE, 0x4B, 0},
    {SDL_SCANCODE_KP_ENTER, 0x4C, kEnter},
    {SDL_SCANCODE_KP_MINUS, 0x4E, 0},
    {SDL_SCANCODE_F18, 0x4F, char16_t(kF1 + 17)},
    {SDL_SCANCODE_F19, 0x50, char16_t(kF1 + 18)},
    {SDL_SCANCODE_KP_EQUALS, 0x51, 0},
    {SDL_SCANCODE_KP_0, 0x52, 0},
    {SDL_SCANCODE_KP_1, 0x53, 0},
    {SDL_SCANCODE_KP_2, 0x54, 0},
    {SDL_SCANCODE_KP_3, 0x55, 0},
    {SDL_SCANCODE_KP_4, 0x56, 0},
    {SDL_SCANCODE_KP_5, 0x57, 0},
    {SDL_SCANCODE_KP_6, 0x58, 0},
    {SDL_SCANCODE_KP_7, 0x59, 0},
    {SDL_SCANCODE_F20, 0x5A, char16_t(kF1 + 19)},
    {SDL_SCANCODE_KP_8, 0x5B, 0},
    {SDL_SCANCODE_KP_9, 0x5C, 0},
    {SDL_SCANCODE_F5, 0x60, char16_t(kF1 + 4)},
    {SDL_SCANCODE_F6, 0x61, char16_t(kF1 + 5)},
    {SDL_SCANCODE_F7, 0x62, char16_t(kF1 + 6)},
    {SDL_SCANCODE_F3, 0x63, char16_t(kF1 + 2)},
    {SDL_SCANCODE_F8, 0x64, char16_t(kF1 + 7)},
    {SDL_SCANCODE_F9, 0x65, char16_t(kF1 + 8)},
    {SDL_SCANCODE_F11, 0x67, char16_t(kF1 + 10)},
    {SDL_SCANCODE_F13, 0x69, char16_t(kF1 + 12)},
    {SDL_SCANCODE_F16, 0x6A, char16_t(kF1 + 15)},
    {SDL_SCANCODE_F14, 0x6B, char16_t(kF1 + 13)},
    {SDL_SCANCODE_F10, 0x6D, char16_t(kF1 + 9)},
    {SDL_SCANCODE_APPLICATION, 0x6E, kMenu},
    {SDL_SCANCODE_F12, 0x6F, char16_t(kF1 + 11)},
    {SDL_SCANCODE_F15, 0x71, char16_t(kF1 + 14)},
    // The Mac's Help key sits where PC keyboards have Insert.
    {SDL_SCANCODE_INSERT, 0x72, kInsert},
    {SDL_SCANCODE_HOME, 0x73, kHome},
    {SDL_SCANCODE_PAGEUP, 0x74, kPageUp},
    {SDL_SCANCODE_DELETE, 0x75, kForwardDelete},
    {SDL_SCANCODE_F4, 0x76, char16_t(kF1 + 3)},
    {SDL_SCANCODE_END, 0x77, kEnd},
    {SDL_SCANCODE_F2, 0x78, char16_t(kF1 + 1)},
    {SDL_SCANCODE_PAGEDOWN, 0x79, kPageDown},
    {SDL_SCANCODE_F1, 0x7A, kF1},
    {SDL_SCANCODE_LEFT, 0x7B, kLeftArrow},
    {SDL_SCANCODE_RIGHT, 0x7C, kRightArrow},
    {SDL_SCANCODE_DOWN, 0x7D, kDownArrow},
    {SDL_SCANCODE_UP, 0x7E, kUpArrow},
    // Keys a Mac keyboard lacks: no code, but Cocoa's characters.
    {SDL_SCANCODE_F21, kNoMacKeyCode, char16_t(kF1 + 20)},
    {SDL_SCANCODE_F22, kNoMacKeyCode, char16_t(kF1 + 21)},
    {SDL_SCANCODE_F23, kNoMacKeyCode, char16_t(kF1 + 22)},
    {SDL_SCANCODE_F24, kNoMacKeyCode, char16_t(kF1 + 23)},
    {SDL_SCANCODE_PRINTSCREEN, kNoMacKeyCode, kPrintScreen},
    {SDL_SCANCODE_SCROLLLOCK, kNoMacKeyCode, kScrollLock},
    {SDL_SCANCODE_PAUSE, kNoMacKeyCode, kPause},
};

// The Mac's key codes run below this.
constexpr size_t kMacKeyCodes = 0x80;

// The table by scancode and by Mac key code, built once.
struct KeyIndex
{
    std::array<KeyEntry, SDL_NUM_SCANCODES> entries;
    std::array<SDL_Scancode, kMacKeyCodes> byMacKeyCode;

    KeyIndex()
    {
        // Both arrays are filled before the rows go in, so a scancode or Mac code with no row
        // reads as "no key" and not as whatever the memory held.
        entries.fill(KeyEntry{SDL_SCANCODE_UNKNOWN, kNoMacKeyCode, 0});
        byMacKeyCode.fill(SDL_SCANCODE_UNKNOWN);
        for (const KeyEntry& entry : kKeys) {
            entries[entry.scancode] = entry;
            // kNoMacKeyCode (0xFFFF) fails this test, which keeps keys such as F21 from writing
            // past the end of the array.
            if (entry.macKeyCode < kMacKeyCodes)
                byMacKeyCode[entry.macKeyCode] = entry.scancode;
        }
    }
};

const KeyIndex& Index()
{
    // Built at the first call, so a caller that runs during static initialization still finds it
    // complete.
    static const KeyIndex index;
    return index;
}

// SDL names the scancodes of the letters' places by the letters a US
// keyboard has there.
bool IsLetterPlace(SDL_Scancode scancode)
{
    // Relies on SDL numbering A to Z without gaps; SDL_SCANCODE_UNKNOWN lies below A and so is no
    // letter's place.
    return scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z;
}

// A letter of the Latin script, ASCII or beyond (é, ü, ł, ...).
bool IsLatinLetter(char32_t c)
{
    // 0x00D7 and 0x00F7 are the multiplication and division signs, which sit among the accented
    // letters. A character of 0, for a key that types nothing, falls in none of the ranges.
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') ||
           (c >= 0x00C0 && c <= 0x024F && c != 0x00D7 && c != 0x00F7) || (c >= 0x1E00 && c <= 0x1EFF);
}

LayoutSource& CurrentLayoutSource()
{
    static LayoutSource source;
    return source;
}

struct GroupInUse
{
    // The display matters only while this is a real group: with kNoGroup the layouts are not read
    // at all.
    int group = kNoGroup;
    void* display = nullptr;
    // The display's layouts, read once a press asks for them: the player
    // may have changed them since the last press.
    std::unique_ptr<CXkbGroups> layouts;
};

GroupInUse& TheGroupInUse()
{
    static GroupInUse inUse;
    return inUse;
}

// SDL's key code of a key that types a character is that character.
char32_t SdlLayoutCharacter(int scancode)
{
    const SDL_Keycode code = SDL_GetKeyFromScancode(SDL_Scancode(scancode));
    // SDL sets the mask bit in the codes of keys without a character, so F1 gives 0 while a key
    // typing é gives 0xE9.
    return code > 0 && (code & SDLK_SCANCODE_MASK) == 0 ? char32_t(code) : 0;
}

// Takes any int: one outside SDL's range gets the same empty entry as a key with no row, so
// callers need no check of their own. Both entries are static, so the reference stays valid.
const KeyEntry& Entry(int scancode)
{
    static const KeyEntry none{SDL_SCANCODE_UNKNOWN, kNoMacKeyCode, 0};
    return scancode >= 0 && scancode < SDL_NUM_SCANCODES ? Index().entries[size_t(scancode)] : none;
}

} // namespace

uint16_t MacKeyCodeOfScancode(int scancode)
{
    return Entry(scancode).macKeyCode;
}

// 0 also comes back for modifier keys and for scancodes with no row, so 0 alone does not prove
// that a key types text.
char16_t CocoaCharacterOfScancode(int scancode)
{
    return Entry(scancode).character;
}

// Num Lock is not among these, though SDL keeps a modifier state for it too; CocoaModifierFlags
// gives it no flag either.
bool IsModifierScancode(int scancode)
{
    switch (scancode) {
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT:
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL:
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT:
    case SDL_SCANCODE_LGUI:
    case SDL_SCANCODE_RGUI:
    case SDL_SCANCODE_CAPSLOCK:
        return true;
    default:
        return false;
    }
}

// Each KMOD mask tested here, but for Caps Lock's, covers the left and the right key, so either
// one sets the flag: left Shift with right GUI gives ModifierShift and ModifierCommand. Other SDL
// modifier bits, such as Num Lock's, are dropped.
uint32_t CocoaModifierFlags(uint16_t sdlModifiers)
{
    uint32_t flags = 0;
    if (sdlModifiers & KMOD_CAPS)
        flags |= zu::core::ModifierCapsLock;
    if (sdlModifiers & KMOD_SHIFT)
        flags |= zu::core::ModifierShift;
    if (sdlModifiers & KMOD_CTRL)
        flags |= zu::core::ModifierControl;
    if (sdlModifiers & KMOD_ALT)
        flags |= zu::core::ModifierOption;
    if (sdlModifiers & KMOD_GUI)
        flags |= zu::core::ModifierCommand;
    return flags;
}

char16_t UsLetterAtPlace(uint16_t macKeyCode)
{
    // Must come before the array is read: kNoMacKeyCode is a value callers can get from
    // MacKeyCodeOfScancode.
    if (macKeyCode >= kMacKeyCodes)
        return 0;
    const SDL_Scancode scancode = Index().byMacKeyCode[macKeyCode];
    // Code 0x0C leads to SDL_SCANCODE_Q, 16 places after A, and so to "q". A code with no key
    // leads to SDL_SCANCODE_UNKNOWN and gives 0.
    return IsLetterPlace(scancode) ? char16_t(u'a' + (scancode - SDL_SCANCODE_A)) : 0;
}

void SetLayoutSource(LayoutSource source)
{
    CurrentLayoutSource() = std::move(source);
}

void SetGroupInUse(int group, void* display)
{
    GroupInUse& inUse = TheGroupInUse();
    inUse.group = group;
    inUse.display = display;
    // Dropped even when group and display are the same as before, so the next question reads the
    // layouts afresh; kept, they could be those of another display or from before a change.
    inUse.layouts.reset();
}

std::optional<char32_t> CharacterInGroupInUse(int scancode)
{
    GroupInUse& inUse = TheGroupInUse();
    // Empty and 0 are different answers: empty sends the caller to another layout, 0 says that the
    // key types nothing in this group.
    if (inUse.group == kNoGroup)
        return std::nullopt;
    // An empty std::function tests false, which is how the window system's layouts come back into
    // use.
    if (const LayoutSource& source = CurrentLayoutSource())
        return source(scancode, inUse.group);
    // Read at the first question after a press and kept until the next SetGroupInUse, so asking
    // about all the letter places costs one reading.
    if (!inUse.layouts)
        inUse.layouts = std::make_unique<CXkbGroups>(inUse.display);
    return inUse.layouts->Character(scancode, inUse.group);
}

// Walks the table's rows at letter places and asks for each one's character, so the result follows
// the group set last and is worked out anew at each call.
bool LayoutTypesLatinLetters()
{
    const LayoutSource& source = CurrentLayoutSource();
    int places = 0;
    int latin = 0;
    for (const KeyEntry& entry : kKeys) {
        if (!IsLetterPlace(entry.scancode))
            continue;
        ++places;
        const std::optional<char32_t> inGroup = CharacterInGroupInUse(entry.scancode);
        // Tested for presence, not for value: a 0 from the group in use stands and counts as no
        // Latin letter. Without an answer for the group, a set source is asked for the layout
        // SDL's keymap holds, and SDL itself only when there is no source.
        const char32_t character = inGroup ? *inGroup
                                   : source ? source(entry.scancode, kNoGroup)
                                            : SdlLayoutCharacter(entry.scancode);
        if (IsLatinLetter(character))
            ++latin;
    }
    // More than half, in whole numbers: of the table's 26 places, 14 Latin letters pass (28 > 26)
    // and 13 do not (26 > 26 is false).
    return latin * 2 > places;
}

} // namespace zu::platform::window
