/*
 * Performs the writes, searches, comparisons and hashing of the fixed-capacity strings on raw
 * characters, each call choosing char or wchar_t by the character size. Every write ends in
 * SetLength, which keeps length, terminator and hash in step. That matters because comparisons run
 * to the terminator while appending and hashing trust the stored length. Hashes are filled in
 * lazily: a write resets the field to 0, and the next equality test that needs it computes it.
 * Callers must leave room for the text and its terminator before any write.
 */
#include "zu/misc/String.h"

#include <cstring>
#include <cwchar>

namespace zu {

// The hash field is mutable, so an equality test can still store a hash in this const object.
const String<char, 88> EmptyIdString;
const std::string EmptyStdString;

namespace {

// The unit a text is compared in: unsigned bytes for char, signed 32-bit values for wchar_t.
template <typename Unit>
int CompareUnits(const Unit* left, const Unit* right)
{
    while (*left == *right && *left != 0) {
        ++left;
        ++right;
    }
    // A text that is a prefix of another sorts first in char texts: for "ab" and "abc" the loop
    // stops at the terminator against 'c', and 0 is smaller.
    return *left < *right ? -1 : (*left > *right ? 1 : 0);
}

template <typename Unit>
long FindUnits(const Unit* text, unsigned long length, const Unit* pattern, unsigned long start)
{
    // Position may equal length, so an empty pattern is found even at the very end; a start beyond
    // the length gives -1.
    for (unsigned long position = start; position <= length; ++position) {
        unsigned long matched = 0;
        while (pattern[matched] != 0 && text[position + matched] == pattern[matched])
            ++matched;
        if (pattern[matched] == 0)
            return static_cast<long>(position);
        if (text[position + matched] == 0)
            break; // the rest of the text is shorter than the pattern
    }
    return -1;
}

bool IsWide(int charSize)
{
    return charSize == static_cast<int>(sizeof(wchar_t));
}

unsigned long TextLength(int charSize, const void* text)
{
    return IsWide(charSize) ? std::wcslen(static_cast<const wchar_t*>(text))
                            : std::strlen(static_cast<const char*>(text));
}

unsigned char* Bytes(void* data)
{
    return static_cast<unsigned char*>(data);
}

const unsigned char* Bytes(const void* data)
{
    return static_cast<const unsigned char*>(data);
}

} // namespace

// Expects the characters to be in place already. It writes one whole zero character at the new
// length, four bytes for wchar_t, and drops the hash because it described the old text.
void BasicString::SetLength(int charSize, unsigned long length)
{
    m_Length = static_cast<uint16_t>(length);
    std::memset(Bytes(RawData()) + length * charSize, 0, charSize);
    m_Hash = 0;
}

void BasicString::RawAssign(int charSize, const void* text)
{
    RawAssign(charSize, text, 0, TextLength(charSize, text));
}

void BasicString::RawAssign(int charSize, const void* source, unsigned long count)
{
    RawAssign(charSize, source, 0, count);
}

void BasicString::RawAssign(int charSize, const void* source, unsigned long start, unsigned long count)
{
    // The source may be this string's own text (taking a part of itself).
    if (count != 0)
        std::memmove(RawData(), Bytes(source) + start * charSize, count * charSize);
    SetLength(charSize, count);
}

void BasicString::RawAppend(int charSize, const void* text)
{
    // Counted before the move, which overwrites the terminator the count depends on when text is
    // this string's own.
    const unsigned long count = TextLength(charSize, text);
    std::memmove(Bytes(RawData()) + m_Length * charSize, text, count * charSize);
    SetLength(charSize, m_Length + count);
}

void BasicString::RawAppend(int charSize, const BasicString* other)
{
    const unsigned long count = other->m_Length;
    std::memmove(Bytes(RawData()) + m_Length * charSize, other->RawData(), count * charSize);
    SetLength(charSize, m_Length + count);
}

void BasicString::RawClear(int charSize)
{
    // Only the first character is zeroed; later ones keep their old values behind the terminator.
    SetLength(charSize, 0);
}

void BasicString::RawResize(int charSize, unsigned long length, int fill)
{
    if (length == m_Length)
        return;
    if (length > m_Length) {
        if (IsWide(charSize)) {
            wchar_t* text = static_cast<wchar_t*>(RawData());
            for (unsigned long i = m_Length; i < length; ++i)
                text[i] = static_cast<wchar_t>(fill);
        } else {
            std::memset(Bytes(RawData()) + m_Length, fill, length - m_Length);
        }
    }
    SetLength(charSize, length);
}

// The range must end within the text, since the tail's size is m_Length - to. Removing [1, 3) from
// "abcdef" moves "def" to index 1 and gives "adef" with length 4.
void BasicString::RawRemove(int charSize, unsigned long from, unsigned long to)
{
    if (from >= to)
        return;
    unsigned char* text = Bytes(RawData());
    std::memmove(text + from * charSize, text + to * charSize, (m_Length - to) * charSize);
    SetLength(charSize, m_Length - (to - from));
}

long BasicString::RawFind(int charSize, const void* pattern, unsigned long start) const
{
    if (IsWide(charSize))
        return FindUnits(static_cast<const wchar_t*>(RawData()), m_Length, static_cast<const wchar_t*>(pattern),
                         start);
    // Unsigned bytes serve here as in RawCompare; for a search only equality matters.
    return FindUnits(Bytes(RawData()), m_Length, Bytes(pattern), start);
}

int BasicString::RawCompare(int charSize, const void* text) const
{
    if (IsWide(charSize))
        return CompareUnits(static_cast<const wchar_t*>(RawData()), static_cast<const wchar_t*>(text));
    return CompareUnits(Bytes(RawData()), Bytes(text));
}

int BasicString::RawCompare(int charSize, const BasicString* other) const
{
    return RawCompare(charSize, other->RawData());
}

bool BasicString::RawCompareEqual(int charSize, const BasicString* other) const
{
    // The length test comes first so that strings of different lengths are told apart without
    // computing a hash.
    if (m_Length != other->m_Length)
        return false;
    if (m_Hash == 0)
        Hash(charSize);
    if (other->m_Hash == 0)
        other->Hash(charSize);
    if (m_Hash != other->m_Hash)
        return false;
    // Different texts can share a 16-bit hash, so a match still needs the full comparison.
    return RawCompare(charSize, other) == 0;
}

uint16_t BasicString::ComputeHash(int charSize, const void* text, unsigned long length)
{
    // Little-endian 16-bit words over the text; an odd-length char text's last
    // word takes the terminator as its high byte.
    const unsigned char* bytes = Bytes(text);
    // Rounds up to whole words: "abc" takes two, 0x6261 and 0x0063. A wide text fills two words
    // per character exactly.
    const unsigned long words = (length * charSize + 1) / 2;
    uint16_t hash = 0;
    for (unsigned long i = 0; i < words; ++i) {
        const uint16_t word = static_cast<uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
        // Rotating right by one before each addition makes the order of the words count. For
        // "abc", 0x6261 rotates to 0xB130, and adding 0x0063 gives 0xB193.
        const uint16_t rotated = static_cast<uint16_t>((hash >> 1) | (hash << 15));
        hash = static_cast<uint16_t>(rotated + word);
    }
    return hash == 0 ? 1 : hash; // 0 is reserved for "not computed yet"
}

uint16_t BasicString::Hash(int charSize) const
{
    m_Hash = ComputeHash(charSize, RawData(), m_Length);
    return m_Hash;
}

bool BasicString::RawIsValidImage(int charSize, unsigned long capacity, bool missingHashAllowed) const
{
    // Checked before the text is scanned, against the caller's capacity, so a wrong length field
    // cannot lead the later hashing past the end.
    if (m_Capacity != capacity || m_Length >= capacity)
        return false;
    // The first terminator must sit at the length: comparisons stop there,
    // and the hash covers exactly the length.
    unsigned long end = 0;
    if (IsWide(charSize)) {
        const wchar_t* text = static_cast<const wchar_t*>(RawData());
        while (end < capacity && text[end] != 0)
            ++end;
    } else {
        const void* terminator = std::memchr(RawData(), 0, capacity);
        end = terminator ? static_cast<unsigned long>(Bytes(terminator) - Bytes(RawData())) : capacity;
    }
    // Also rejects a text with no terminator: end is then the capacity, which the length is
    // already known to be below.
    if (end != m_Length)
        return false;
    if (m_Hash == 0)
        return missingHashAllowed;
    // Uses ComputeHash rather than Hash, which would store its result and so overwrite the value
    // being checked.
    return m_Hash == ComputeHash(charSize, RawData(), m_Length);
}

} // namespace zu
