#pragma once
// Numbers from data texts. Nothing here throws or ends the program: one bad
// value in a file a game maker or player wrote must not stop the game.
//
// Two families, for the two ways data numbers are meant to be read:
//
// ParseNumber, ParseCInteger, ParsePackedWord, ScanNumbers, ScanCIntegers
// read as the C library does (atoi, atof, strtol, sscanf), because content
// written for those rules relies on them: leading blanks are skipped, the
// longest leading number is read, text after it is ignored, and a text
// without a number gives 0. The output is always written. The result says
// whether the text was one clean number (only blanks after it, within the
// type's range), so a caller can warn about ignored text; the value is the C
// library's either way. Where C leaves a result undefined, the value is made
// safe instead: an integer beyond its type saturates at the type's limit.
// - integers (atoi, strtol): an optional sign and decimal digits. An unsigned
//   type reads as strtoul does: a '-' wraps the value round in that type
//   (never a clean read);
// - real numbers (atof, strtod; float as strtof): decimal with an optional
//   fraction and exponent, hexadecimal (0x1.8p3), inf, infinity and nan;
//   beyond the range they give an infinity (not a clean read). NaN is
//   passed on: callers that divide by a value, or hand it to the mixer,
//   refuse it themselves;
// - C integer literals (ParseCInteger, scanf's %i): as integers, but 0x...
//   is hexadecimal and a leading 0 octal.
// Booleans are no C number: ParseNumber(bool) takes exactly "true", "false",
// "1" or "0" and leaves the output alone on any other text.
//
// ParseExactNumber reads where the data's reader wants a whole number and
// nothing else (the typed values of the settings tree): the whole text must
// be the number, with no blanks around it, in the type's range; otherwise
// the output is left untouched (the caller's default) and the result is false.
// Integers: an optional sign ('-' only for signed types) and decimal digits;
// reals: decimal with optional fraction and exponent, or inf / infinity /
// nan, no hexadecimal forms; booleans as ParseNumber(bool).
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zu::misc {

bool ParseNumber(std::string_view text, int& out);
bool ParseNumber(std::string_view text, unsigned int& out);
bool ParseNumber(std::string_view text, long& out);
bool ParseNumber(std::string_view text, unsigned long& out);
bool ParseNumber(std::string_view text, float& out);
bool ParseNumber(std::string_view text, double& out);
bool ParseNumber(std::string_view text, bool& out);

bool ParseCInteger(std::string_view text, long& out);

// A 32-bit word written in decimal (colours packed as 0xAARRGGBB): the int
// that atoi reads, or the unsigned form of the same word (4278190335 is
// -16776961), as the C library of a 64-bit system reads both. Beyond both
// forms the word saturates at 0x80000000 or 0xFFFFFFFF.
bool ParsePackedWord(std::string_view text, uint32_t& out);

// As sscanf reads a format of `count` conversions separated by blanks
// ("%f %f", "#%hi %hi %hi %hi" after its '#'): the numbers are written to
// out in order, stopping at the first place where none can be read; the rest
// of out keeps what it held. Returns how many were read. `clean` (when
// given) tells whether every number read was in range and only blanks
// follow the last one; whether fewer than count is enough is the caller's
// rule.
size_t ScanNumbers(std::string_view text, float* out, size_t count, bool* clean = nullptr);
// %hi: C integer literals held in 16 bits, saturating beyond them.
size_t ScanCIntegers(std::string_view text, int16_t* out, size_t count, bool* clean = nullptr);

bool ParseExactNumber(std::string_view text, int& out);
bool ParseExactNumber(std::string_view text, unsigned int& out);
bool ParseExactNumber(std::string_view text, long& out);
bool ParseExactNumber(std::string_view text, unsigned long& out);
bool ParseExactNumber(std::string_view text, float& out);
bool ParseExactNumber(std::string_view text, double& out);
bool ParseExactNumber(std::string_view text, bool& out);

} // namespace zu::misc
