/*
 * Carries text between Lua scripts and the engine's wide strings. Both directions write into their
 * own ring of static buffers, and NextSlot picks the buffer for a call. A text that fails to
 * decode or encode becomes an empty string and is reported through LogRefused, which asks Describe
 * for the place. PushText and ReadOneCharacter use no slot.
 */
#include "zu/lua/mluabind/impl/Conversions.h"

#include "zu/diag/LogOnce.h"
#include "zu/misc/unicode.h"

#include <cstring>
#include <lua.hpp>
#include <string>

namespace mluabind::i {

namespace {

wchar_t g_WideSlots[kConversionSlots][kConversionSlotChars + 1];
int g_WideSlot = 0;
// A character takes up to four bytes of UTF-8.
constexpr int kNarrowSlotBytes = kConversionSlotChars * int(zu::misc::kMaxUTF8CharacterBytes);
// Sized for the worst case, 511 * 4 + 1 = 2045 bytes, so ConvertFromUnicode needs to count
// characters only, not bytes.
char g_NarrowSlots[kConversionSlots][kNarrowSlotBytes + 1];
int g_NarrowSlot = 0;

template <class Char, int Size>
Char* NextSlot(Char (&slots)[kConversionSlots][Size], int& index)
{
    // The old content is left in place, so a caller must terminate the slot on every path. After
    // slot 7 the index returns to 0.
    Char* slot = slots[index];
    index = (index + 1) % kConversionSlots;
    return slot;
}

// "argument 1 of SetText, quest.lua:12": the bound function the script
// called, when Lua knows its name, and the script's line of the call.
std::string Describe(const TextCrossing& crossing)
{
    std::string where = crossing.argument > 0 ? "argument " + std::to_string(crossing.argument) : "a text";
    if (!crossing.L)
        return where;
    // Level 0 is the running bound function, level 1 below is its caller. A C caller has no
    // current line, so the place is then left out.
    lua_Debug call{};
    if (lua_getstack(crossing.L, 0, &call) && lua_getinfo(crossing.L, "n", &call) && call.name)
        where += (crossing.argument > 0 ? " of " : " for ") + std::string(call.name);
    lua_Debug caller{};
    if (lua_getstack(crossing.L, 1, &caller) && lua_getinfo(crossing.L, "Sl", &caller) && caller.currentline > 0)
        where += std::string(", ") + caller.short_src + ":" + std::to_string(caller.currentline);
    return where;
}

// One line for each place: a handler that runs every frame would otherwise
// fill the log with the same line.
void LogRefused(const TextCrossing& crossing, const char* what)
{
    const std::string line = Describe(crossing) + what;
    // The line goes through "%s" because a percent sign in a script name would otherwise be read
    // as a format.
    zu::diag::LogOnceA(line, "lua", zu::diag::LogError, "%s", line.c_str());
}

} // namespace

const wchar_t* ConvertToUnicode(const char* text, const TextCrossing& crossing)
{
    if (!text)
        return nullptr;
    wchar_t* slot = NextSlot(g_WideSlots, g_WideSlot);
    const size_t size = std::strlen(text);
    size_t position = 0;
    int kept = 0;
    while (position < size) {
        wchar_t character = 0;
        const size_t length = zu::misc::DecodeUTF8Character(text + position, size - position, character);
        if (length == 0) {
            LogRefused(crossing, " is not UTF-8 text; the engine reads it as \"\"");
            slot[0] = L'\0';
            return slot;
        }
        // Tested after decoding, so a 512th character that is malformed still refuses the whole
        // text, while the bytes behind it are not looked at.
        if (kept == kConversionSlotChars)
            break;
        slot[kept++] = character;
        position += length;
    }
    slot[kept] = L'\0';
    return slot;
}

const char* ConvertFromUnicode(const wchar_t* text, const TextCrossing& crossing)
{
    if (!text)
        return nullptr;
    char* slot = NextSlot(g_NarrowSlots, g_NarrowSlot);
    int length = 0;
    for (int count = 0; text[count] != L'\0'; ++count) {
        // Exactly 511 characters pass, since the terminator ends the loop first.
        if (count == kConversionSlotChars) {
            slot[0] = '\0';
            return slot;
        }
        const size_t bytes = zu::misc::EncodeUTF8Character(text[count], slot + length);
        if (bytes == 0) {
            LogRefused(crossing, " holds a value that is no character; the script gets \"\"");
            slot[0] = '\0';
            return slot;
        }
        length += int(bytes);
    }
    slot[length] = '\0';
    return slot;
}

void PushText(lua_State* L, const char* text)
{
    const size_t length = std::strlen(text);
    char local[1024];
    // A full 1024 bytes fit because the length is passed along and no terminator is copied.
    if (length <= sizeof local) {
        std::memcpy(local, text, length);
        lua_pushlstring(L, local, length);
    } else {
        const std::string copy(text, length);
        lua_pushlstring(L, copy.data(), copy.size());
    }
}

bool ReadOneCharacter(const char* text, unsigned long length, wchar_t& character)
{
    // The one character must use up all bytes: "ab" decodes 1 of 2 and fails, a two-byte character
    // gives 2 of 2.
    return text && length != 0 && zu::misc::DecodeUTF8Character(text, length, character) == length;
}

} // namespace mluabind::i
