#pragma once
// Text conversions for const wchar_t* and wchar_t parameters and results of
// bound calls. Script text is UTF-8, as the Lua files and the engine's data
// are: narrow texts from scripts are read as UTF-8 and wide texts go back to
// scripts as UTF-8. The conversions run for every wide argument, so they
// write into rotating static slots instead of allocating: a result stays
// valid until eight further conversions of the same direction have run (so
// up to eight wide arguments of one call coexist).

struct lua_State;

namespace mluabind::i {

// Characters a slot holds, terminator excluded.
constexpr int kConversionSlotChars = 511;
constexpr int kConversionSlots = 8;

// The call a text crosses, for the log line of a text that does not
// convert: the state whose bound call is served (null: none to name) and
// the argument's stack index (0 for a value handed to the script).
struct TextCrossing
{
    lua_State* L = nullptr;
    int argument = 0;
};

// At most 511 characters (longer texts are cut). A text that is not UTF-8
// gives "" and one log line naming where it came from. Null gives null.
const wchar_t* ConvertToUnicode(const char* text, const TextCrossing& crossing = {});

// A text of more than 511 characters gives ""; so does a text holding a
// value that is no character, with a log line. Null gives null and uses no
// slot.
const char* ConvertFromUnicode(const wchar_t* text, const TextCrossing& crossing = {});

// Pushes a text the engine hands to a script (a result, a field, an
// argument of a call into Lua) as a Lua string. Lua may run a finaliser
// inside the push's allocation before it reads the text, and the finaliser
// may free the text (it mostly lies in an engine object): the push reads a
// copy taken first.
void PushText(lua_State* L, const char* text);

// The character of a script string that holds exactly one UTF-8 character;
// false for any other string.
bool ReadOneCharacter(const char* text, unsigned long length, wchar_t& character);

} // namespace mluabind::i
