#include "zu/misc/ParseNumber.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <string>
#include <type_traits>

namespace zu::misc {

namespace {

// --- The C library's readings ---

// The "C" locale, so that a locale set by a library or the desktop cannot
// turn "2.5" into 2 (a decimal comma) or change what counts as a blank.
locale_t CLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool OnlyBlanks(std::string_view text)
{
    for (const char c : text)
        if (!IsBlank(c))
            return false;
    return true;
}

// The text with a terminating NUL, as the C functions want it; short texts
// (nearly all of them) stay on the stack.
class CText
{
public:
    explicit CText(std::string_view text)
    {
        if (text.size() < sizeof(m_Small)) {
            text.copy(m_Small, text.size());
            m_Small[text.size()] = '\0';
            m_Text = m_Small;
        } else {
            m_Large.assign(text);
            m_Text = m_Large.c_str();
        }
    }
    const char* Get() const { return m_Text; }

private:
    char m_Small[64];
    std::string m_Large;
    const char* m_Text;
};

// One number at the start of a text.
template <typename T>
struct Reading
{
    T value{};
    size_t used = 0;      // characters taken, leading blanks included; 0: no number
    bool inRange = true;  // false when the value was cut to the type's limits
    bool negative = false; // a '-' came before the digits
};

Reading<long> ReadLong(std::string_view text, int base)
{
    const CText copy(text);
    char* end = nullptr;
    errno = 0;
    Reading<long> reading;
    reading.value = strtol_l(copy.Get(), &end, base, CLocale());
    reading.used = static_cast<size_t>(end - copy.Get());
    reading.inRange = errno != ERANGE;
    return reading;
}

Reading<unsigned long> ReadUnsignedLong(std::string_view text)
{
    const CText copy(text);
    char* end = nullptr;
    errno = 0;
    Reading<unsigned long> reading;
    reading.value = strtoul_l(copy.Get(), &end, 10, CLocale());
    reading.used = static_cast<size_t>(end - copy.Get());
    reading.inRange = errno != ERANGE;
    if (reading.used > 0) {
        size_t sign = 0;
        while (IsBlank(text[sign]))
            ++sign;
        reading.negative = text[sign] == '-';
    }
    return reading;
}

template <typename T>
Reading<T> ReadReal(std::string_view text)
{
    const CText copy(text);
    char* end = nullptr;
    errno = 0;
    Reading<T> reading;
    if constexpr (std::is_same_v<T, float>)
        reading.value = strtof_l(copy.Get(), &end, CLocale());
    else
        reading.value = strtod_l(copy.Get(), &end, CLocale());
    reading.used = static_cast<size_t>(end - copy.Get());
    // An underflow reads as the library rounds it (towards 0); only an
    // overflow, which gives an infinity, is out of range.
    reading.inRange = !(errno == ERANGE && std::isinf(reading.value));
    return reading;
}

// A signed reading held in a narrower signed type, saturating.
template <typename Narrow>
Reading<Narrow> Narrowed(const Reading<long>& wide)
{
    Reading<Narrow> reading;
    reading.used = wide.used;
    reading.inRange = wide.inRange;
    constexpr long lowest = std::numeric_limits<Narrow>::min();
    constexpr long highest = std::numeric_limits<Narrow>::max();
    if (wide.value < lowest || wide.value > highest) {
        reading.inRange = false;
        reading.value = wide.value < lowest ? Narrow(lowest) : Narrow(highest);
    } else {
        reading.value = Narrow(wide.value);
    }
    return reading;
}

// strtoul's reading held in unsigned int: a '-' wraps round in 32 bits, as
// it wraps in unsigned long; magnitudes beyond 32 bits saturate.
Reading<unsigned int> NarrowedUnsigned(const Reading<unsigned long>& wide)
{
    Reading<unsigned int> reading;
    reading.used = wide.used;
    reading.inRange = wide.inRange && !wide.negative;
    const unsigned long magnitude = wide.negative ? 0ul - wide.value : wide.value;
    if (!wide.inRange || magnitude > UINT_MAX) {
        reading.inRange = false;
        reading.value = UINT_MAX;
    } else {
        reading.value = wide.negative ? 0u - static_cast<unsigned int>(magnitude) : static_cast<unsigned int>(magnitude);
    }
    return reading;
}

template <typename T>
bool Deliver(std::string_view text, const Reading<T>& reading, T& out)
{
    out = reading.value;
    return reading.used > 0 && reading.inRange && OnlyBlanks(text.substr(reading.used));
}

// sscanf's reading of `count` conversions separated by blanks; `read` takes
// the text and gives one number.
template <typename T, typename Read>
size_t Scan(std::string_view text, T* out, size_t count, bool* clean, const Read& read)
{
    size_t found = 0;
    bool allInRange = true;
    while (found < count) {
        // Each conversion skips the blanks before it, as the blank between
        // two conversions of the format does.
        const Reading<T> reading = read(text);
        if (reading.used == 0)
            break;
        out[found++] = reading.value;
        allInRange = allInRange && reading.inRange;
        text.remove_prefix(reading.used);
    }
    if (clean)
        *clean = allInRange && OnlyBlanks(text);
    return found;
}

// --- Whole texts only ---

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
    return Deliver(text, Narrowed<int>(ReadLong(text, 10)), out);
}

bool ParseNumber(std::string_view text, unsigned int& out)
{
    return Deliver(text, NarrowedUnsigned(ReadUnsignedLong(text)), out);
}

bool ParseNumber(std::string_view text, long& out)
{
    return Deliver(text, ReadLong(text, 10), out);
}

bool ParseNumber(std::string_view text, unsigned long& out)
{
    Reading<unsigned long> reading = ReadUnsignedLong(text);
    reading.inRange = reading.inRange && !reading.negative;
    return Deliver(text, reading, out);
}

bool ParseNumber(std::string_view text, float& out)
{
    return Deliver(text, ReadReal<float>(text), out);
}

bool ParseNumber(std::string_view text, double& out)
{
    return Deliver(text, ReadReal<double>(text), out);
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
    return Deliver(text, ReadLong(text, 0), out);
}

bool ParsePackedWord(std::string_view text, uint32_t& out)
{
    const Reading<long> reading = ReadLong(text, 10);
    constexpr long lowest = INT32_MIN;
    constexpr long highest = UINT32_MAX;
    Reading<uint32_t> word;
    word.used = reading.used;
    word.inRange = reading.inRange && reading.value >= lowest && reading.value <= highest;
    // Two's complement: a negative int and its unsigned form share their bits.
    word.value = reading.value < lowest   ? uint32_t(INT32_MIN)
                 : reading.value > highest ? UINT32_MAX
                                           : static_cast<uint32_t>(reading.value);
    return Deliver(text, word, out);
}

size_t ScanNumbers(std::string_view text, float* out, size_t count, bool* clean)
{
    return Scan(text, out, count, clean, [](std::string_view rest) { return ReadReal<float>(rest); });
}

size_t ScanCIntegers(std::string_view text, int16_t* out, size_t count, bool* clean)
{
    return Scan(text, out, count, clean, [](std::string_view rest) { return Narrowed<int16_t>(ReadLong(rest, 0)); });
}

bool ParseExactNumber(std::string_view text, int& out)
{
    return ParseWhole(text, out);
}

bool ParseExactNumber(std::string_view text, unsigned int& out)
{
    return ParseWhole(text, out);
}

bool ParseExactNumber(std::string_view text, long& out)
{
    return ParseWhole(text, out);
}

bool ParseExactNumber(std::string_view text, unsigned long& out)
{
    return ParseWhole(text, out);
}

bool ParseExactNumber(std::string_view text, float& out)
{
    return ParseWhole(text, out);
}

bool ParseExactNumber(std::string_view text, double& out)
{
    return ParseWhole(text, out);
}

bool ParseExactNumber(std::string_view text, bool& out)
{
    return ParseNumber(text, out);
}

} // namespace zu::misc
