#pragma once
// Fixture packs for the game pack's tests, made by the same builder as zupack.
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

uint32_t Get32(const std::string& bytes, size_t at);
void Put32(std::string& bytes, size_t at, uint32_t value);
uint16_t Get16(const std::string& bytes, size_t at);
void Put16(std::string& bytes, size_t at, uint16_t value);

} // namespace zu::test
