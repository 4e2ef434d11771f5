/*
 * Builds alpha-mask dumps in memory: a header with the magic and mask count, a table of fixed-size
 * entries, then the runs of all masks. Tests use the same entry positions to reach into a finished
 * dump.
 */
#include "AlphaMaskFixtures.h"

#include "support/RecordBytes.h"
#include "zu/graphics/TexturesAlphaMask.h"

namespace zu::test {

using zu::graphics::TexturesAlphaEntry;
using zu::graphics::TexturesAlphaHeader;

size_t AlphaEntryAt(size_t index)
{
    return sizeof(TexturesAlphaHeader) + index * sizeof(TexturesAlphaEntry);
}

std::string BuildAlphaDump(const std::vector<TestMask>& masks)
{
    std::string dump;
    AppendRecord(dump, TexturesAlphaHeader{zu::graphics::kTexturesAlphaMagic, uint32_t(masks.size())});
    std::string runs;
    for (const TestMask& mask : masks) {
        TexturesAlphaEntry entry{};
        entry.id = mask.id;
        if (mask.storeHash)
            entry.id.Hash(1);
        entry.width = mask.width;
        entry.height = mask.height;
        // Offsets count from the start of the dump: the end of the full table plus the runs of
        // earlier masks, so this must be set before this mask's runs are appended.
        entry.runsOffset = uint32_t(AlphaEntryAt(masks.size()) + runs.size());
        entry.runsLength = uint32_t(mask.runs.size() * sizeof(uint16_t));
        entry.uniform = mask.uniform ? 1 : 0;
        entry.uniformValue = mask.uniformValue ? 1 : 0;
        entry.rowByRow = mask.rowByRow ? 1 : 0;
        AppendRecord(dump, entry);
        for (uint16_t run : mask.runs)
            AppendRecord(runs, run);
    }
    return dump + runs;
}

} // namespace zu::test
