#include "zu/core/SettingsConverter.h"

#include "zu/diag/Log.h"
#include "zu/misc/ParseNumber.h"
#include "zu/misc/unicode.h"

#include <cstdint>
#include <string_view>

namespace zu::core {

namespace detail {

void LogMalformedSettingsValue(const char* key, const std::string& text)
{
    if (key)
        diag::g_Log::Instance().LogA("core", diag::LogError, "Malformed value \"%s\" of \"%s\" ignored", text.c_str(),
                                     key);
    else
        diag::g_Log::Instance().LogA("core", diag::LogError, "Malformed value \"%s\" ignored", text.c_str());
}

template <typename T>
bool NumberConverter<T>::ConvertFrom(const std::string& text, T& out)
{
    return misc::ParseNumber(text, out);
}

template struct NumberConverter<int>;
template struct NumberConverter<unsigned int>;
template struct NumberConverter<long>;
template struct NumberConverter<unsigned long>;
template struct NumberConverter<float>;
template struct NumberConverter<double>;
template struct NumberConverter<bool>;

} // namespace detail

namespace {

bool IsAscii(const std::string& text)
{
    for (const char c : text)
        if (static_cast<unsigned char>(c) > 0x7F)
            return false;
    return true;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// "#a r g b": the components the text gives, in that order, over a colour
// preset to 255. False at the first component that is not a 16-bit integer.
bool ReadHashColor(std::string_view text, zu::graphics::Color& out)
{
    out = zu::graphics::Color(255, 255, 255, 255);
    int16_t* const components[] = {&out.a, &out.r, &out.g, &out.b};
    size_t position = 1; // after the '#'
    for (int16_t* component : components) {
        // As scanf reads numbers, blanks before each are skipped.
        while (position < text.size() && IsBlank(text[position]))
            ++position;
        if (position >= text.size())
            return true;
        size_t end = position;
        while (end < text.size() && !IsBlank(text[end]))
            ++end;
        long value = 0;
        if (!misc::ParseCInteger(text.substr(position, end - position), value) || value < INT16_MIN ||
            value > INT16_MAX)
            return false;
        *component = static_cast<int16_t>(value);
        position = end;
    }
    // Text after the fourth number is not part of the colour.
    while (position < text.size() && IsBlank(text[position]))
        ++position;
    return position == text.size();
}

} // namespace

std::wstring CSettingsConverter<std::wstring>::ConvertFrom(const std::string& text)
{
    std::wstring value;
    if (!ConvertFrom(text, value))
        detail::LogMalformedSettingsValue(nullptr, text);
    return value;
}

bool CSettingsConverter<std::wstring>::ConvertFrom(const std::string& text, std::wstring& out)
{
    if (IsAscii(text)) {
        out = misc::ANSIToWString(text);
        return true;
    }
    out = misc::UTF8ToWString(text);
    return !out.empty();
}

zu::graphics::Color CSettingsConverter<zu::graphics::Color>::ConvertFrom(const std::string& text)
{
    zu::graphics::Color value;
    if (!ConvertFrom(text, value))
        detail::LogMalformedSettingsValue(nullptr, text);
    return value;
}

bool CSettingsConverter<zu::graphics::Color>::ConvertFrom(const std::string& text, zu::graphics::Color& out)
{
    if (text.empty()) {
        out = zu::graphics::Color(0, 0, 0, 0);
        return true;
    }
    if (text[0] == '#')
        return ReadHashColor(text, out);
    int packed = 0;
    const bool wellFormed = misc::ParseNumber(text, packed);
    const uint32_t bits = wellFormed ? static_cast<uint32_t>(packed) : 0u;
    out = zu::graphics::Color(static_cast<int16_t>((bits >> 16) & 0xFF), static_cast<int16_t>((bits >> 8) & 0xFF),
                              static_cast<int16_t>(bits & 0xFF), static_cast<int16_t>(bits >> 24));
    return wellFormed;
}

} // namespace zu::core
