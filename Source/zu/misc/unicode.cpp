#include "zu/misc/unicode.h"

#include "zu/misc/UberXml.h"

#include <cstdint>
#include <cstdio>

namespace zu::misc {

namespace {

constexpr std::uint32_t kMaxCodePoint = 0x10FFFF;
constexpr std::uint32_t kSurrogateFirst = 0xD800;
// Values from kSurrogateFirst up to here are the high halves of a pair; from here to
// kSurrogateLast they are the low halves.
constexpr std::uint32_t kLowSurrogateFirst = 0xDC00;
constexpr std::uint32_t kSurrogateLast = 0xDFFF;

bool IsScalarValue(wchar_t character)
{
    // wchar_t is signed here: a negative value is no character either.
    if (character < 0)
        return false;
    const auto value = static_cast<std::uint32_t>(character);
    return value <= kMaxCodePoint && (value < kSurrogateFirst || value > kSurrogateLast);
}

bool IsValidText(const std::wstring& text)
{
    for (const wchar_t character : text)
        if (!IsScalarValue(character))
            return false;
    return true;
}

int HexDigitValue(char digit)
{
    if (digit >= '0' && digit <= '9')
        return digit - '0';
    if (digit >= 'a' && digit <= 'f')
        return digit - 'a' + 10;
    if (digit >= 'A' && digit <= 'F')
        return digit - 'A' + 10;
    return -1;
}

// Reads "\uXXXX" at ansi[pos]; returns the 16-bit unit or -1 when there is none.
long ReadUnicodeEscape(const std::string& ansi, size_t pos)
{
    // The length test comes first, so a pos at the end of the text, which ANSIToWString can pass
    // when looking for a low half, reads nothing.
    if (pos + 6 > ansi.size() || ansi[pos] != '\\' || ansi[pos + 1] != 'u')
        return -1;
    long unit = 0;
    for (size_t i = pos + 2; i < pos + 6; ++i)
    {
        const int digit = HexDigitValue(ansi[i]);
        if (digit < 0)
            return -1;
        unit = unit * 16 + digit;
    }
    return unit;
}

void AppendUnicodeEscape(std::string& out, std::uint32_t unit)
{
    char escape[8];
    std::snprintf(escape, sizeof(escape), "\\u%04x", static_cast<unsigned>(unit & 0xFFFF));
    out += escape;
}

} // namespace

// Returns the number of bytes read, or 0 with character left unchanged when text does not begin
// with a valid character. The lead byte gives the number of followers and the top bits, and each
// follower adds six bits. E2 82 AC starts as 2, becomes 0x82 and ends as 0x20AC, with 3 returned.
size_t DecodeUTF8Character(const char* text, size_t size, wchar_t& character)
{
    if (size == 0)
        return 0;
    const auto lead = static_cast<unsigned char>(text[0]);
    std::uint32_t value;
    size_t followers;
    // The smallest value that needs this many bytes. Anything below it is an overlong form, such
    // as C0 80 for zero, and is refused so that each character has one encoding.
    std::uint32_t smallest;
    if (lead < 0x80)
    {
        character = static_cast<wchar_t>(lead);
        return 1;
    }
    else if ((lead & 0xE0) == 0xC0)
    {
        value = lead & 0x1F;
        followers = 1;
        smallest = 0x80;
    }
    else if ((lead & 0xF0) == 0xE0)
    {
        value = lead & 0x0F;
        followers = 2;
        smallest = 0x800;
    }
    else if ((lead & 0xF8) == 0xF0)
    {
        value = lead & 0x07;
        followers = 3;
        smallest = 0x10000;
    }
    else
        return 0;

    // size is at least 1 here, so the subtraction cannot wrap.
    if (size - 1 < followers)
        return 0;
    for (size_t i = 1; i <= followers; ++i)
    {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (next & 0x3F);
    }
    // At most 21 bits here, so the value fits wchar_t.
    if (value < smallest || !IsScalarValue(static_cast<wchar_t>(value)))
        return 0;
    character = static_cast<wchar_t>(value);
    return followers + 1;
}

// Returns the number of bytes written, or 0 with out untouched for a value that is no character.
// out needs room for four bytes. 0xE9 takes the two-byte branch and gives C3 A9.
size_t EncodeUTF8Character(wchar_t character, char* out)
{
    if (!IsScalarValue(character))
        return 0;
    const auto value = static_cast<std::uint32_t>(character);
    if (value < 0x80)
    {
        out[0] = static_cast<char>(value);
        return 1;
    }
    if (value < 0x800)
    {
        out[0] = static_cast<char>(0xC0 | (value >> 6));
        out[1] = static_cast<char>(0x80 | (value & 0x3F));
        return 2;
    }
    if (value < 0x10000)
    {
        out[0] = static_cast<char>(0xE0 | (value >> 12));
        out[1] = static_cast<char>(0x80 | ((value >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (value & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (value >> 18));
    out[1] = static_cast<char>(0x80 | ((value >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((value >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (value & 0x3F));
    return 4;
}

std::wstring UTF8ToWString(const std::string& utf8)
{
    std::wstring result;
    // A character takes at least one byte, so the byte count is always enough room.
    result.reserve(utf8.size());
    const size_t size = utf8.size();
    size_t pos = 0;
    while (pos < size)
    {
        wchar_t character = 0;
        const size_t length = DecodeUTF8Character(utf8.data() + pos, size - pos, character);
        if (length == 0)
            return std::wstring();
        result.push_back(character);
        pos += length;
    }
    return result;
}

std::string WStringToUTF8(const std::wstring& text)
{
    std::string result;
    result.reserve(text.size());
    for (const wchar_t character : text)
    {
        char bytes[kMaxUTF8CharacterBytes];
        const size_t length = EncodeUTF8Character(character, bytes);
        if (length == 0)
            return std::string();
        result.append(bytes, length);
    }
    return result;
}

// Undoes WStringToANSI: a doubled backslash becomes one, an escape becomes its character, and two
// escapes that form a surrogate pair become a single character. One byte above 0x7F makes the
// whole result empty.
std::wstring ANSIToWString(const std::string& ansi)
{
    for (const char byte : ansi)
        if (static_cast<unsigned char>(byte) > 0x7F)
            return std::wstring();

    std::wstring result;
    result.reserve(ansi.size());
    const size_t size = ansi.size();
    size_t pos = 0;
    while (pos < size)
    {
        if (ansi[pos] != '\\')
        {
            result.push_back(static_cast<wchar_t>(ansi[pos]));
            ++pos;
            continue;
        }
        if (pos + 1 < size && ansi[pos + 1] == '\\')
        {
            result.push_back(L'\\');
            pos += 2;
            continue;
        }
        const long unit = ReadUnicodeEscape(ansi, pos);
        if (unit >= 0 && (unit < long(kSurrogateFirst) || unit > long(kSurrogateLast)))
        {
            result.push_back(static_cast<wchar_t>(unit));
            pos += 6;
            continue;
        }
        if (unit >= long(kSurrogateFirst) && unit < long(kLowSurrogateFirst))
        {
            // An escape is six characters long, so the low half must follow directly at pos + 6.
            const long low = ReadUnicodeEscape(ansi, pos + 6);
            if (low >= long(kLowSurrogateFirst) && low <= long(kSurrogateLast))
            {
                const long value = 0x10000 + ((unit - long(kSurrogateFirst)) << 10) +
                                   (low - long(kLowSurrogateFirst));
                result.push_back(static_cast<wchar_t>(value));
                pos += 12;
                continue;
            }
        }
        // Not one of our escapes (a lone backslash, or a lone surrogate that no
        // valid text produces): the text is kept as written.
        result.push_back(L'\\');
        // Only the backslash is consumed; what follows it is then read as ordinary text.
        ++pos;
    }
    return result;
}

// Picks the reading by content: a byte above 0x7F means UTF-8, where backslashes stay as they are,
// while pure ASCII text has its escapes resolved.
std::wstring NarrowToWString(const std::string& text)
{
    for (const char byte : text)
        if (static_cast<unsigned char>(byte) > 0x7F)
            return UTF8ToWString(text);
    return ANSIToWString(text);
}

std::string WStringToANSI(const std::wstring& text)
{
    // Checked up front, so the loop meets no surrogates and no value above 0x10FFFF, and the pair
    // arithmetic below stays in range.
    if (!IsValidText(text))
        return std::string();
    std::string result;
    result.reserve(text.size());
    for (const wchar_t character : text)
    {
        const auto value = static_cast<std::uint32_t>(character);
        // Doubled so that a backslash that happens to stand before a u is not read back as an
        // escape.
        if (value == '\\')
            result += "\\\\";
        else if (value < 0x80)
            result.push_back(static_cast<char>(value));
        else if (value < 0x10000)
            AppendUnicodeEscape(result, value);
        else
        {
            const std::uint32_t offset = value - 0x10000;
            AppendUnicodeEscape(result, kSurrogateFirst + (offset >> 10));
            AppendUnicodeEscape(result, kLowSurrogateFirst + (offset & 0x3FF));
        }
    }
    return result;
}

std::string UTF8ToANSI(const std::string& utf8)
{
    return WStringToANSI(UTF8ToWString(utf8));
}

// Can work byte by byte because the characters it escapes are ASCII, while the bytes of longer
// UTF-8 sequences are all 0x80 or above and pass through unchanged. It does not check that the
// input is valid UTF-8.
std::string UTF8ToUTF8ForXML(const std::string& utf8)
{
    std::string result;
    result.reserve(utf8.size());
    for (const char byte : utf8)
    {
        const auto value = static_cast<unsigned char>(byte);
        switch (value)
        {
        case '"': result += "&quot;"; break;
        case '&': result += "&amp;"; break;
        case '\'': result += "&apos;"; break;
        case '<': result += "&lt;"; break;
        case '>': result += "&gt;"; break;
        default:
            if (value <= 0x1F)
            {
                char reference[8];
                std::snprintf(reference, sizeof(reference), "&#x%02X;", static_cast<unsigned>(value));
                result += reference;
            }
            else
                result.push_back(byte);
        }
    }
    return result;
}

namespace {

// Bytes of the well-formed UTF-8 sequence at bytes[at], by the XML reader's
// own table of lead bytes; 0 when the byte starts none.
size_t SequenceLength(const std::string& bytes, size_t at)
{
    const size_t length = g_UTF8ByteTable[static_cast<unsigned char>(bytes[at])];
    // The caller asks only about bytes of 0x80 and above, which are never a whole character alone,
    // so a length below 2 counts as no sequence.
    if (length < 2 || at + length > bytes.size())
        return 0;
    for (size_t i = 1; i < length; ++i)
        if ((static_cast<unsigned char>(bytes[at + i]) & 0xC0) != 0x80)
            return 0;
    return length;
}

} // namespace

// Gathers ASCII and well-formed sequences into runs that go through UTF8ToUTF8ForXML, and writes
// any other byte as a reference to its value. For the bytes 41 FF 42, the run 41 is written at FF,
// then the reference to FF, and a new run starts at 42.
std::string BytesToUTF8ForXML(const std::string& bytes)
{
    std::string text;
    size_t runStart = 0; // bytes from here on need only the usual escapes
    for (size_t at = 0; at < bytes.size();) {
        const unsigned char byte = static_cast<unsigned char>(bytes[at]);
        if (byte < 0x80) {
            ++at;
        } else if (const size_t length = SequenceLength(bytes, at)) {
            at += length;
        } else {
            // The pending run is written before the reference to keep the order of the input; it
            // is empty when two such bytes stand side by side.
            text += UTF8ToUTF8ForXML(bytes.substr(runStart, at - runStart));
            char reference[8];
            std::snprintf(reference, sizeof(reference), "&#x%02X;", static_cast<unsigned>(byte));
            text += reference;
            runStart = ++at;
        }
    }
    // Writes the last run. When the input ends with a referenced byte, runStart equals the size
    // and substr gives an empty string.
    text += UTF8ToUTF8ForXML(bytes.substr(runStart));
    return text;
}

// A character that WStringToUTF8 refuses makes the whole result empty.
std::string WStringToUTF8ForXML(const std::wstring& text)
{
    return UTF8ToUTF8ForXML(WStringToUTF8(text));
}

std::string ANSIToUTF8ForXML(const std::string& ansi)
{
    return WStringToUTF8ForXML(ANSIToWString(ansi));
}

} // namespace zu::misc
