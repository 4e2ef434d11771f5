// Feeds arbitrary bytes to the texture alpha-mask dump check and, when it
// accepts them, asks every entry's id for pixels inside, on the edge of and
// outside its mask.
//
// Checks: nothing reads outside the dump (the sanitizers watch the run walks;
// the dump is also read at an odd address, as inside a pack), the check
// accepts the same bytes wherever they lie, every entry is found by its id,
// and points outside a mask are never hit.
#include "zu/graphics/TexturesAlphaMask.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using zu::graphics::TexturesAlphaEntry;
using zu::graphics::TexturesAlphaHeader;

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

void CheckAccepted(const uint8_t* dump)
{
    TexturesAlphaHeader header;
    std::memcpy(&header, dump, sizeof(header));
    for (uint32_t i = 0; i < header.count && i < 64; ++i) {
        TexturesAlphaEntry entry;
        std::memcpy(static_cast<void*>(&entry), dump + sizeof(header) + uint64_t{i} * sizeof(entry), sizeof(entry));
        const zu::String<char, 88> id(entry.id.c_str());
        const unsigned long width = entry.width;
        const unsigned long height = entry.height;
        // A uniform opaque mask answers true inside: the entry was found.
        if (entry.uniform && entry.uniformValue && width > 0 && height > 0)
            Require(zu::graphics::IsTexturesAlphaPixelOpaque(dump, id, 0, 0));
        if (width > 0 && height > 0) {
            zu::graphics::IsTexturesAlphaPixelOpaque(dump, id, width - 1, height - 1);
            zu::graphics::IsTexturesAlphaPixelOpaque(dump, id, width / 2, height / 2);
        }
        Require(!zu::graphics::IsTexturesAlphaPixelOpaque(dump, id, width, 0));
        Require(!zu::graphics::IsTexturesAlphaPixelOpaque(dump, id, 0, height));
        Require(!zu::graphics::IsTexturesAlphaPixelOpaque(dump, id, ~0ul, ~0ul));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const bool accepted = zu::graphics::IsValidTexturesAlphaDump(data, size);
    std::vector<uint8_t> shifted(size + 1);
    if (size != 0)
        std::memcpy(shifted.data() + 1, data, size);
    Require(zu::graphics::IsValidTexturesAlphaDump(shifted.data() + 1, size) == accepted);
    if (accepted) {
        CheckAccepted(data);
        CheckAccepted(shifted.data() + 1);
    }
    return 0;
}
