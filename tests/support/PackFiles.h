#pragma once
// Game packs for tests, made by the same builder as zupack, and the byte
// positions in a pack for tests that read, move or damage its parts.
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

// The same pack laid out as another packer may write it: every entry starts
// `shift` bytes (1 to 15) past a 16-byte boundary, its size word still right
// before it. The builder itself starts each entry on a boundary.
std::string MisalignPackEntries(const std::string& pack, size_t shift);

constexpr size_t kPackHeaderSize = 12;
constexpr size_t kPackRecordSize = 128;
inline size_t RecordAt(size_t index)
{
    return kPackHeaderSize + index * kPackRecordSize;
}
constexpr size_t kPackCountAt = 4;
constexpr size_t kPackFileSizeAt = 8;
constexpr size_t kRecordHashAt = 4;
constexpr size_t kRecordNameAt = 8;
constexpr size_t kRecordSizeAt = 120;
constexpr size_t kRecordOffsetAt = 124;

} // namespace zu::test
