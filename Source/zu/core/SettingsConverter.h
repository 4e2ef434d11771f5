#pragma once
// Typed reads of settings values. Each instance of CSettingsConverter turns a
// value text into one type:
// - ConvertFrom(text) returns the value;
// - ConvertFrom(text, out) writes the value into out and tells whether the
//   text was well formed. A malformed number leaves out as it was (the
//   caller's default); a colour is read as the C library reads it, so a
//   malformed one gives what that reading makes of it;
// - OnMissing(out) is what CSettingsGroup::GetValue does to out when the
//   attribute is absent.
// Malformed values are logged (channel "core"), never fatal: one bad value in
// a file a player can edit must not stop the game.
#include "zu/graphics/Color.h"
#include "zu/misc/String.h"

#include <string>

namespace zu::core {

template <typename T>
struct CSettingsConverter;

namespace detail {

// Logs a value that is not what its reader expects; key may be null.
void LogMalformedSettingsValue(const char* key, const std::string& text);

// Shared by the number instances. The readers of typed values (widget
// layouts, quest data) want a whole number, nothing around it: anything
// else is malformed and keeps the default (ParseExactNumber).
template <typename T>
struct NumberConverter
{
    static bool ConvertFrom(const std::string& text, T& out);
    // A malformed text is logged and gives 0.
    static T ConvertFrom(const std::string& text)
    {
        T value{};
        if (!ConvertFrom(text, value))
            LogMalformedSettingsValue(nullptr, text);
        return value;
    }
    static void OnMissing(T&) {}
};

} // namespace detail

template <>
struct CSettingsConverter<std::string>
{
    static std::string ConvertFrom(const std::string& text) { return text; }
    static bool ConvertFrom(const std::string& text, std::string& out)
    {
        out = text;
        return true;
    }
    static void OnMissing(std::string&) {}
};

// NarrowToWString: a value with a byte above 127 is UTF-8 and converts as
// UTF-8 (an invalid sequence gives the empty text and is reported
// malformed); a plain ASCII value converts through ANSIToWString, so its
// \uXXXX escapes decode.
template <>
struct CSettingsConverter<std::wstring>
{
    static std::wstring ConvertFrom(const std::string& text);
    static bool ConvertFrom(const std::string& text, std::wstring& out);
    static void OnMissing(std::wstring&) {}
};

// Identifiers hold at most 87 characters; a longer value is cut there.
template <>
struct CSettingsConverter<zu::String<char, 88>>
{
    static zu::String<char, 88> ConvertFrom(const std::string& text) { return zu::String<char, 88>(text); }
    static bool ConvertFrom(const std::string& text, zu::String<char, 88>& out)
    {
        out = text;
        return true;
    }
    static void OnMissing(zu::String<char, 88>& out) { out = ""; }
};

// The settings colour form, read as the C library reads it, because colour
// texts in content are written for those rules:
// - the empty text: all four components 0;
// - '#' and up to four integers read as sscanf("#%hi %hi %hi %hi") reads
//   them (decimal, 0x hexadecimal or 0 octal, blanks before each skipped):
//   alpha, red, green and blue in that order; reading stops where no number
//   can be read, and components not read stay 255; a component outside
//   0..255 is read as the nearest value in it (logged as a warning);
// - any other text: the leading decimal number as atoi reads it (0 when
//   there is none), taken as the 32-bit word 0xAARRGGBB, so an opaque colour
//   is a negative number; its unsigned form gives the same word.
// Ignored text and numbers beyond their range (which saturate) make the
// colour malformed: logged, and the value is still what the reading gave.
template <>
struct CSettingsConverter<zu::graphics::Color>
{
    static zu::graphics::Color ConvertFrom(const std::string& text);
    static bool ConvertFrom(const std::string& text, zu::graphics::Color& out);
    static void OnMissing(zu::graphics::Color&) {}
};

template <>
struct CSettingsConverter<int> : detail::NumberConverter<int>
{
};
template <>
struct CSettingsConverter<unsigned int> : detail::NumberConverter<unsigned int>
{
};
template <>
struct CSettingsConverter<long> : detail::NumberConverter<long>
{
};
template <>
struct CSettingsConverter<unsigned long> : detail::NumberConverter<unsigned long>
{
};
template <>
struct CSettingsConverter<float> : detail::NumberConverter<float>
{
};
template <>
struct CSettingsConverter<double> : detail::NumberConverter<double>
{
};
template <>
struct CSettingsConverter<bool> : detail::NumberConverter<bool>
{
};

} // namespace zu::core
