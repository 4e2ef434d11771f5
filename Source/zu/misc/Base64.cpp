/*
 * Turns bytes into Base64 text and back. Encode loads its input into the members that ReadBits
 * consumes, pulls six bits at a time until none are left, then pads; one object therefore runs one
 * Encode at a time. Both Decode overloads share one template, which keeps its bit store in locals
 * and leaves the object untouched.
 */
#include "zu/misc/Base64.h"

namespace zu::misc {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int kBitsPerCharacter = 6;
constexpr int kCharactersPerGroup = 4;

// Value of a Base64 character, or -1 for any character outside the alphabet.
template <typename Character>
int AlphabetValue(Character character)
{
    if (character >= 'A' && character <= 'Z')
        return int(character - 'A');
    if (character >= 'a' && character <= 'z')
        return int(character - 'a') + 26;
    if (character >= '0' && character <= '9')
        return int(character - '0') + 52;
    if (character == '+')
        return 62;
    if (character == '/')
        return 63;
    return -1;
}

} // namespace

std::uint32_t CBase64::ReadBits(int count, int* got, int& position)
{
    // Up to 24 bits plus the 7 that may still wait fit the 32-bit store.
    if (count <= 0 || count > 24)
    {
        *got = 0;
        return 0;
    }
    while (m_WaitingBitCount < count && position < m_Size)
    {
        // The cast stops a byte of 0x80 or more from sign-extending over the bits already waiting.
        m_WaitingBits = (m_WaitingBits << 8) | static_cast<unsigned char>(m_Data[position++]);
        m_WaitingBitCount += 8;
    }
    const std::uint32_t mask = (std::uint32_t(1) << count) - 1;
    std::uint32_t bits;
    if (m_WaitingBitCount >= count)
    {
        *got = count;
        m_WaitingBitCount -= count;
        bits = (m_WaitingBits >> m_WaitingBitCount) & mask;
    }
    else
    {
        *got = m_WaitingBitCount;
        // The remaining bits move to the top of the field. For the single byte 0x41 the second
        // read finds 01 waiting and returns 010000, so the text is QQ==.
        bits = (m_WaitingBits << (count - m_WaitingBitCount)) & mask;
        m_WaitingBitCount = 0;
    }
    // Only the bits still waiting are kept.
    m_WaitingBits &= (std::uint32_t(1) << m_WaitingBitCount) - 1;
    return bits;
}

std::string CBase64::Encode(const char* data, int size)
{
    m_Data = data;
    m_Size = size > 0 ? size : 0;
    m_WaitingBitCount = 0;
    m_WaitingBits = 0;

    std::string text;
    text.reserve((size_t(m_Size) + 2) / 3 * 4);
    int position = 0;
    for (;;)
    {
        int got = 0;
        const std::uint32_t bits = ReadBits(kBitsPerCharacter, &got, position);
        if (got == 0)
            break;
        text.push_back(kAlphabet[bits]);
    }
    while (text.size() % kCharactersPerGroup != 0)
        text.push_back('=');
    // With the size back at zero, ReadBits no longer touches the caller's buffer.
    m_Data = nullptr;
    m_Size = 0;
    return text;
}

template <typename Character>
bool CBase64::DecodeText(const Character* text, int length, unsigned char* out, int& size) const
{
    const int capacity = size > 0 ? size : 0;
    size = 0;
    std::uint32_t bits = 0;
    int bitCount = 0;
    for (int i = 0; i < length; ++i)
    {
        const int value = AlphabetValue(text[i]);
        if (value < 0)
            continue;
        // At most 6 bits wait here, so 12 are live after the shift and the mask drops only spent
        // ones.
        bits = ((bits << kBitsPerCharacter) | std::uint32_t(value)) & 0xFFFF;
        bitCount += kBitsPerCharacter;
        if (bitCount < 8)
            continue;
        // A byte is complete; the 0–6 bits after it wait for the next character.
        bitCount -= 8;
        // A full buffer fails only once another whole byte is ready; the bytes already added stay
        // in out.
        if (size >= capacity)
            return false;
        // The cast cuts off bits of earlier bytes. QQ gives 010000010000, and shifting out the 4
        // left over yields 0x41.
        out[size++] += static_cast<unsigned char>(bits >> bitCount);
    }
    // The bits of a trailing partial group (at most 6, all padding) are dropped.
    return true;
}

bool CBase64::Decode(const char* text, int length, unsigned char* out, int& size) const
{
    return DecodeText(text, length, out, size);
}

bool CBase64::Decode(const wchar_t* text, int length, unsigned char* out, int& size) const
{
    return DecodeText(text, length, out, size);
}

} // namespace zu::misc
