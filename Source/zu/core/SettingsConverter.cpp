#include "zu/core/SettingsConverter.h"

#include "zu/diag/Log.h"
#include "zu/misc/ParseNumber.h"
#include "zu/misc/unicode.h"

#include <cstdint>
#include <string>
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
    return misc::ParseExactNumber(text, out);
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

// "#%hi %hi %hi %hi" as sscanf reads it into alpha, red, green and blue
// over a colour preset to 255: up to four C integer literals, stopping at the
// first place where none can be read. A component outside 0..255 is read as
// the nearest value in it, with a warning: kept as written, it would be
// saved as another colour.
bool ReadHashColor(std::string_view text, zu::graphics::Color& out)
{
    int16_t components[4] = {255, 255, 255, 255};
    bool clean = false;
    misc::ScanCIntegers(text.substr(1), components, 4, &clean);
    bool inRange = true;
    out = zu::graphics::Color::FromDataComponents(components[1], components[2], components[3], components[0],
                                                  inRange);
    if (!inRange)
        diag::g_Log::Instance().LogA("core", diag::LogWarning,
                                     "Colour \"%s\" has a component outside 0..255; it is read as the nearest "
                                     "value in that range",
                                     std::string(text).c_str());
    return clean;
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
    // Only text that is not valid UTF-8 converts to nothing.
    out = misc::NarrowToWString(text);
    return !out.empty() || text.empty();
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
    uint32_t packed = 0;
    const bool wellFormed = misc::ParsePackedWord(text, packed);
    out = zu::graphics::Color::FromPackedARGB(packed);
    return wellFormed;
}

} // namespace zu::core
