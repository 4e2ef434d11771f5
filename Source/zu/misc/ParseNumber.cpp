#include "zu/misc/ParseNumber.h"

#include <charconv>
#include <climits>
#include <type_traits>

namespace zu::misc {

namespace {

// std::from_chars in the given base over the whole text, after an optional
// sign that from_chars itself does not take ('+') or that the caller refuses
// for unsigned types ('-').
template <typename T>
bool ParseWhole(std::string_view text, T& out, int base = 10)
{
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        // "+-5" is not a number.
        if (!text.empty() && text.front() == '-')
            return false;
    }
    if (text.empty())
        return false;
    if (std::is_unsigned_v<T> && text.front() == '-')
        return false;
    T value{};
    const char* end = text.data() + text.size();
    std::from_chars_result result;
    if constexpr (std::is_floating_point_v<T>)
        result = std::from_chars(text.data(), end, value, std::chars_format::general);
    else
        result = std::from_chars(text.data(), end, value, base);
    if (result.ec != std::errc() || result.ptr != end)
        return false;
    out = value;
    return true;
}

} // namespace

bool ParseNumber(std::string_view text, int& out)
{
    return ParseWhole(text, out);
}

bool ParseNumber(std::string_view text, unsigned int& out)
{
    return ParseWhole(text, out);
}

bool ParseNumber(std::string_view text, long& out)
{
    return ParseWhole(text, out);
}

bool ParseNumber(std::string_view text, unsigned long& out)
{
    return ParseWhole(text, out);
}

bool ParseNumber(std::string_view text, float& out)
{
    return ParseWhole(text, out);
}

bool ParseNumber(std::string_view text, double& out)
{
    return ParseWhole(text, out);
}

bool ParseNumber(std::string_view text, bool& out)
{
    if (text == "true" || text == "1") {
        out = true;
        return true;
    }
    if (text == "false" || text == "0") {
        out = false;
        return true;
    }
    return false;
}

bool ParseCInteger(std::string_view text, long& out)
{
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    } else if (text.size() > 1 && text[0] == '0') {
        base = 8;
        text.remove_prefix(1);
    }
    // The sign was taken above; a second one is malformed.
    if (text.empty() || text.front() == '+' || text.front() == '-')
        return false;
    unsigned long magnitude = 0;
    if (!ParseWhole(text, magnitude, base))
        return false;
    const unsigned long largest = static_cast<unsigned long>(LONG_MAX);
    if (magnitude > largest + (negative ? 1 : 0))
        return false;
    // -(magnitude - 1) - 1 reaches LONG_MIN without overflowing.
    out = negative ? (magnitude == 0 ? 0 : -static_cast<long>(magnitude - 1) - 1) : static_cast<long>(magnitude);
    return true;
}

} // namespace zu::misc
