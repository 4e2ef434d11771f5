#pragma once
// Text conversions for const wchar_t* and wchar_t parameters and results of
// bound calls. They run for every wide argument, so they write into rotating
// static slots instead of allocating: a result stays valid until eight further
// conversions of the same direction have run (so up to eight wide arguments
// of one call coexist). Only ASCII converts; anything else gives "".

namespace mluabind::i {

// Characters a slot holds, terminator excluded.
constexpr int kConversionSlotChars = 511;
constexpr int kConversionSlots = 8;

// At most 511 characters (longer texts are cut); a byte above 127 gives "".
// Null gives null.
const wchar_t* ConvertToUnicode(const char* text);

// A text of more than 511 characters or with a character above 127 gives "".
// Null gives null and uses no slot.
const char* ConvertFromUnicode(const wchar_t* text);

} // namespace mluabind::i
