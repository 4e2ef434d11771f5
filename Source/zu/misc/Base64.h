#pragma once
// Standard Base64 (alphabet A–Z a–z 0–9 + /, padding '=').
#include <cstdint>
#include <string>

namespace zu::misc {

class CBase64
{
public:
    virtual ~CBase64() = default;

    // Six bits at a time from the most significant end, the last group
    // filled with zero bits, then '=' up to a multiple of 4 characters.
    std::string Encode(const char* data, int size);

    // Reads length characters and skips every one outside the alphabet ('='
    // and line breaks included). Four characters give three bytes; a trailing
    // two or three give one or two. Each byte is added to the byte already in
    // out, so out must be zero-filled first. size holds out's capacity on entry
    // and the number of bytes produced on return; false when the data would
    // not fit (nothing is written past the capacity).
    bool Decode(const char* text, int length, unsigned char* out, int& size) const;
    // The same over a wide text; characters outside ASCII are outside the alphabet.
    bool Decode(const wchar_t* text, int length, unsigned char* out, int& size) const;

    // The encoder's bit reader over the data given to Encode: the next count
    // bits (at most 24) from byte position onwards. At the end of the data
    // fewer are available; they are padded with zero bits on the right and
    // *got tells how many there were.
    std::uint32_t ReadBits(int count, int* got, int& position);

private:
    template <typename Character>
    bool DecodeText(const Character* text, int length, unsigned char* out, int& size) const;

    const char* m_Data = nullptr;
    int m_Size = 0;
    int m_WaitingBitCount = 0;
    std::uint32_t m_WaitingBits = 0;
};

} // namespace zu::misc
