#pragma once
// Conversions between the engine's wide texts (32-bit wchar_t holding UTF-32),
// UTF-8 and 7-bit ASCII, and the escaping of text for XML output.
//
// "ANSI" here means 7-bit ASCII: a wide text turned into ANSI keeps ASCII as
// it is and writes every other character as \uXXXX (a character above U+FFFF
// as its UTF-16 surrogate pair, two escapes) and a backslash as two
// backslashes, so ANSIToWString(WStringToANSI(s)) == s for every text.
//
// Results are never cut: a long text converts whole. Input that is not valid
// in its encoding gives an empty result.
#include <string>

namespace zu::misc {

// Strict UTF-8: overlong forms, surrogates and code points above U+10FFFF are invalid.
std::wstring UTF8ToWString(const std::string& utf8);

// The most bytes one character takes in UTF-8.
constexpr size_t kMaxUTF8CharacterBytes = 4;
// One character step of the two conversions, for callers that convert into
// buffers of their own. Decoding reads the character at `text` (`size` bytes
// available) and returns the bytes it takes, 0 when they are not one
// well-formed character; encoding writes at most kMaxUTF8CharacterBytes
// bytes and returns their number, 0 for a value that is no character.
size_t DecodeUTF8Character(const char* text, size_t size, wchar_t& character);
size_t EncodeUTF8Character(wchar_t character, char* out);
// Empty when the text holds a surrogate, a negative value or one above U+10FFFF.
std::string WStringToUTF8(const std::wstring& text);

// Empty when a byte is above 0x7F; decodes the escapes that WStringToANSI writes.
std::wstring ANSIToWString(const std::string& ansi);
// A narrow text of the engine's data or of a script, which comes in either
// form: UTF-8 when a byte is above 0x7F (empty when it is not valid UTF-8),
// else ANSI, whose escapes decode.
std::wstring NarrowToWString(const std::string& text);
// Empty under the same conditions as WStringToUTF8.
std::string WStringToANSI(const std::wstring& text);
std::string UTF8ToANSI(const std::string& utf8);

// Escapes the five XML special characters and every byte of 0x1F or less (as &#xHH;).
std::string UTF8ToUTF8ForXML(const std::string& utf8);
// The same for bytes that should be UTF-8 but may not be (texts from scripts
// and players): every byte above 0x7F outside a well-formed sequence becomes
// a character reference too, which the XML reader gives back as that byte.
// The reader steps over whole sequences when it looks for the closing quote,
// so a stray lead byte written as it is would take the quote with it.
std::string BytesToUTF8ForXML(const std::string& bytes);
std::string WStringToUTF8ForXML(const std::wstring& text);
std::string ANSIToUTF8ForXML(const std::string& ansi);

} // namespace zu::misc
