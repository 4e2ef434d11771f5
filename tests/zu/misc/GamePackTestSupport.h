#pragma once
// Fixture packs for the game pack's tests, made by the same builder as zupack.
#include "support/ByteFields.h"
#include "support/TempDir.h"

#include <string>
#include <vector>

namespace zu::test {

struct PackFile
{
    std::string name;
    std::string contents;
};

// Writes the files into a fresh folder under dir, packs it into packPath and
// returns the pack's bytes; a failed build fails the test.
std::string BuildPackFile(const TempDir& dir, const std::vector<PackFile>& files, const std::string& packPath);

// Byte positions in a pack, for tests that read or damage one.
constexpr size_t kPackHeaderSize = 12;
constexpr size_t kPackRecordSize = 128;
inline size_t RecordAt(size_t index)
{
    return kPackHeaderSize + index * kPackRecordSize;
}
constexpr size_t kRecordHashAt = 4;
constexpr size_t kRecordNameAt = 8;
constexpr size_t kRecordSizeAt = 120;
constexpr size_t kRecordOffsetAt = 124;

} // namespace zu::test
