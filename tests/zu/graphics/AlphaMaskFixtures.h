#pragma once
// Alpha-mask dumps written by the tests in the layout the masks read
// (TexturesAlphaMask.h).
#include <cstdint>
#include <string>
#include <vector>

namespace zu::test {

struct TestMask
{
    std::string id;
    uint16_t width;
    uint16_t height;
    // Runs as stored: low 15 bits the length, the top bit set for opaque.
    std::vector<uint16_t> runs;
    bool rowByRow = true;
    bool uniform = false;
    bool uniformValue = false;
    // The id's hash is stored, or left 0 (not computed) as a tool may write it.
    bool storeHash = true;
};

// Run helpers.
inline uint16_t Clear(uint16_t length)
{
    return length;
}
inline uint16_t Opaque(uint16_t length)
{
    return uint16_t(0x8000 | length);
}

// The dump with the masks' entries in the order given (so a test can write
// them out of order), then each mask's runs in the same order.
std::string BuildAlphaDump(const std::vector<TestMask>& masks);

// Byte position of entry i.
size_t AlphaEntryAt(size_t index);

} // namespace zu::test
