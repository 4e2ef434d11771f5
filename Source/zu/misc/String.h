#pragma once
// Fixed-capacity strings: the engine's identifiers (setting keys, resource ids,
// timer names, pack entry names) are short texts compared far more often than
// built. They live inline without heap, and carry a cached 16-bit hash so that
// equality is usually two integer compares.
//
// BasicString holds the header and the untyped ("raw") operations, which take
// the character size (1 for char, 4 for wchar_t) and never check the capacity.
// String<T,N> is the typed value over them; its constructors and assignments
// cut texts that do not fit to N - 1 characters.
#include <cstddef>
#include <cstdint>
#include <string>

namespace zu {

class BasicString
{
public:
    explicit constexpr BasicString(uint16_t capacity)
        : m_Length(0), m_Capacity(capacity), m_Hash(0), m_Unused(0)
    {
    }

    // Every writing operation stores the terminator and forgets the cached hash.
    void RawAssign(int charSize, const void* text);
    void RawAssign(int charSize, const void* source, unsigned long count);
    void RawAssign(int charSize, const void* source, unsigned long start, unsigned long count);
    void RawAppend(int charSize, const void* text);
    void RawAppend(int charSize, const BasicString* other);
    void RawClear(int charSize);
    // Growing fills with `fill`; resizing to the current length changes nothing, not even the hash.
    void RawResize(int charSize, unsigned long length, int fill = 0);
    // Removes [from, to) and moves the tail down.
    void RawRemove(int charSize, unsigned long from, unsigned long to);

    // Position of the first occurrence at or after `start`, -1 when absent.
    long RawFind(int charSize, const void* pattern, unsigned long start) const;
    // -1, 0 or 1; char compares as unsigned bytes, wchar_t as signed 32-bit values.
    int RawCompare(int charSize, const void* text) const;
    int RawCompare(int charSize, const BasicString* other) const;
    // Stores both hashes when they are missing, so the strings must be writable
    // unless their hashes are already cached (the game pack's records are).
    bool RawCompareEqual(int charSize, const BasicString* other) const;
    // Computes, stores and returns the hash; never 0, which means "not computed".
    uint16_t Hash(int charSize) const;
    // For strings read in place from a file: the capacity field holds
    // `capacity`, the text ends at its length inside the capacity, and the
    // stored hash is the text's (a stored 0, "not computed", passes only when
    // missingHashAllowed). Reads nothing outside the string and writes nothing.
    bool RawIsValidImage(int charSize, unsigned long capacity, bool missingHashAllowed) const;

    // The characters follow the header directly.
    const void* RawData() const { return reinterpret_cast<const unsigned char*>(this) + sizeof(BasicString); }
    void* RawData() { return reinterpret_cast<unsigned char*>(this) + sizeof(BasicString); }

    // Byte layout, binding because it is a file layout: length at 0, capacity
    // (characters, terminator included) at 2, hash at 4, unused at 6, text at 8.
    uint16_t m_Length;
    uint16_t m_Capacity;
    mutable uint16_t m_Hash;
    uint16_t m_Unused;

private:
    void SetLength(int charSize, unsigned long length);
    static uint16_t ComputeHash(int charSize, const void* text, unsigned long length);
};

static_assert(sizeof(BasicString) == 8 && alignof(BasicString) == 2, "fixed-capacity string header is 8 bytes");
static_assert(offsetof(BasicString, m_Length) == 0 && offsetof(BasicString, m_Capacity) == 2 &&
                  offsetof(BasicString, m_Hash) == 4 && offsetof(BasicString, m_Unused) == 6,
              "fixed-capacity string header fields sit at bytes 0, 2, 4 and 6");
// Texts are stored as UTF-32 in 4-byte signed units, as on the platform the data was made on.
static_assert(sizeof(wchar_t) == 4 && static_cast<wchar_t>(-1) < 0, "wchar_t must be signed 32-bit");

template <typename T, unsigned long N>
class String : public BasicString
{
    static_assert(sizeof(T) == 1 || sizeof(T) == 4, "characters are char or wchar_t");
    static_assert(N >= 1 && N <= 0xFFFF, "the capacity is a 16-bit field");

public:
    typedef T CharType;
    static constexpr int kCharSize = static_cast<int>(sizeof(T));
    // Longest text the string holds; longer texts are cut to this length.
    static constexpr unsigned long kMaxLength = N - 1;

    constexpr String() : BasicString(static_cast<uint16_t>(N)), m_Text{} {}
    String(const T* text) : BasicString(static_cast<uint16_t>(N)) { Assign(text); }
    String(const std::basic_string<T>& text) : BasicString(static_cast<uint16_t>(N)) { Assign(text.c_str()); }

    String& operator=(const T* text)
    {
        Assign(text);
        return *this;
    }
    String& operator=(const std::basic_string<T>& text)
    {
        Assign(text.c_str());
        return *this;
    }

    const T* c_str() const { return m_Text; }
    bool empty() const { return m_Length == 0; }
    bool IsValidImage(bool missingHashAllowed) const { return RawIsValidImage(kCharSize, N, missingHashAllowed); }
    long find(const T* pattern, unsigned long start = 0) const { return RawFind(kCharSize, pattern, start); }

    template <unsigned long M>
    bool operator==(const String<T, M>& other) const
    {
        return RawCompareEqual(kCharSize, &other);
    }
    template <unsigned long M>
    bool operator!=(const String<T, M>& other) const
    {
        return !RawCompareEqual(kCharSize, &other);
    }
    template <unsigned long M>
    bool operator<(const String<T, M>& other) const
    {
        return RawCompare(kCharSize, &other) < 0;
    }
    // Equal texts; a null text equals nothing.
    bool operator==(const T* text) const { return text != nullptr && RawCompare(kCharSize, text) == 0; }

    // This text followed by other's, cut to the capacity.
    String operator+(const String& other) const
    {
        String joined(*this);
        const unsigned long room = kMaxLength - m_Length;
        const unsigned long count = other.m_Length < room ? other.m_Length : room;
        joined.RawResize(kCharSize, m_Length + count);
        for (unsigned long i = 0; i < count; ++i)
            joined.m_Text[m_Length + i] = other.m_Text[i];
        return joined;
    }

private:
    // A null text is taken as empty; the scan stops at the capacity so an
    // over-long text costs no more than one that fits. A standard string ends
    // at its first NUL too: the length must agree with the terminator that
    // comparisons and hashing stop at.
    void Assign(const T* text)
    {
        unsigned long length = 0;
        if (text)
            while (length < kMaxLength && text[length] != 0)
                ++length;
        RawAssign(kCharSize, text, length);
    }

    T m_Text[N];
};

// The sizes imply the text starts at byte 8: records of the game pack and the
// dumps are read in place.
static_assert(sizeof(String<char, 24>) == 32, "timer names are 32 bytes");
static_assert(sizeof(String<char, 88>) == 96, "identifiers are 96 bytes");
static_assert(sizeof(String<char, 112>) == 120, "game-pack entry names are 120 bytes");
static_assert(sizeof(String<wchar_t, 28>) == 120, "wide strings hold 4-byte characters after the header");

// Returned by lookups that find nothing.
extern const String<char, 88> EmptyIdString;
extern const std::string EmptyStdString;

} // namespace zu
