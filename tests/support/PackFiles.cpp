/*
 * Builds a pack from files written to a scratch folder, and can rewrite a finished pack with its
 * entries moved off their boundaries.
 */
#include "support/PackFiles.h"

#include "zu/misc/GamePackBuilder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace zu::test {

std::string BuildPackFile(const TempDir& dir, const std::vector<PackFile>& files, const std::string& packPath)
{
    const std::string content = dir.File("pack-content");
    // Files left by an earlier build in the same folder would otherwise end up in this pack too.
    std::filesystem::remove_all(content);
    std::filesystem::create_directories(content);
    for (const PackFile& file : files)
        dir.Write("pack-content/" + file.name, file.contents);
    std::string error;
    EXPECT_TRUE(zu::BuildGamePack(content, packPath, error)) << error;
    return ReadFile(packPath);
}

std::string MisalignPackEntries(const std::string& pack, size_t shift)
{
    constexpr size_t kBoundary = 16;
    constexpr size_t kSizeWord = 4;
    const uint32_t count = Get32(pack, kPackCountAt);
    std::string moved = pack.substr(0, RecordAt(count));
    for (uint32_t index = 0; index < count; ++index) {
        const size_t record = RecordAt(index);
        const uint32_t size = Get32(pack, record + kRecordSizeAt);
        const uint32_t offset = Get32(pack, record + kRecordOffsetAt);
        // Leaves room for the size word, rounds up to 16, then adds the shift. With one record the
        // table ends at 140; shift 3 gives (140 + 4 + 15) / 16 * 16 + 3 = 147, and the size word
        // fills 143 to 146.
        size_t start = (moved.size() + kSizeWord + kBoundary - 1) / kBoundary * kBoundary + shift;
        moved.resize(start, '\0');
        Put32(moved, start - kSizeWord, size);
        moved.append(pack, offset, size);
        Put32(moved, record + kRecordOffsetAt, uint32_t(start));
    }
    Put32(moved, kPackFileSizeAt, uint32_t(moved.size()));
    return moved;
}

} // namespace zu::test
