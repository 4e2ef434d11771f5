/*
 * Builds and splits 16 and 32 bit integers one byte at a time, lowest byte first, so neither the
 * host's byte order nor alignment matters.
 */
#include "support/ByteFields.h"

namespace zu::test {

uint32_t Get32(const std::string& bytes, size_t at)
{
    uint32_t value = 0;
    // Going through unsigned char keeps a byte of 0x80 or more from sign-extending over the higher
    // ones.
    for (size_t i = 0; i < 4; ++i)
        value |= static_cast<uint32_t>(static_cast<unsigned char>(bytes.at(at + i))) << (8 * i);
    return value;
}

void Put32(std::string& bytes, size_t at, uint32_t value)
{
    for (size_t i = 0; i < 4; ++i)
        bytes.at(at + i) = static_cast<char>((value >> (8 * i)) & 0xFF);
}

uint16_t Get16(const std::string& bytes, size_t at)
{
    return static_cast<uint16_t>(static_cast<unsigned char>(bytes.at(at)) |
                                 static_cast<unsigned char>(bytes.at(at + 1)) << 8);
}

void Put16(std::string& bytes, size_t at, uint16_t value)
{
    bytes.at(at) = static_cast<char>(value & 0xFF);
    bytes.at(at + 1) = static_cast<char>(value >> 8);
}

} // namespace zu::test
