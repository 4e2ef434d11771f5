/*
 * Builds a pack in three stages: collect the files with their records, sort and place them, then
 * write header, directory and data in one forward pass. Offsets are settled before the output is
 * opened, so the writer needs no seeking: it pads with zeros up to the position each record
 * already holds. CollectFiles, CopyEntry and WritePack put the reason for a failure in the shared
 * error string, and BuildGamePack removes a partly written output.
 */
#include "zu/misc/GamePackBuilder.h"

#include "zu/misc/GamePack.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

namespace zu {

namespace {

namespace fs = std::filesystem;
using RecordHeader = CGamePack::RecordHeader;

// Entry data starts on this boundary, so dumps of 16-byte-aligned structures work in place.
constexpr uint64_t kEntryAlignment = 16;
constexpr size_t kCopyChunk = 64 * 1024;

// The record goes into the directory byte for byte; source only tells CopyEntry where to read the
// data.
struct PackedFile
{
    RecordHeader record;
    fs::path source;
};

uint64_t AlignUp(uint64_t value, uint64_t alignment)
{
    // Integer division drops the remainder: 45 becomes 60 / 16 * 16 = 48, and 48 stays 48.
    return (value + alignment - 1) / alignment * alignment;
}

// Returns false so that a caller can set the reason and give up in one expression.
bool Fail(std::string& error, const std::string& reason)
{
    error = reason;
    return false;
}

bool CollectFiles(const fs::path& folder, const fs::path& output, std::vector<PackedFile>& files, std::string& error)
{
    std::error_code status;
    fs::recursive_directory_iterator entry(folder, status);
    if (status)
        return Fail(error, "cannot read folder " + folder.string() + ": " + status.message());
    for (const fs::recursive_directory_iterator end; entry != end; entry.increment(status)) {
        if (status)
            return Fail(error, "cannot read folder " + folder.string() + ": " + status.message());
        std::error_code ignored;
        // equivalent compares the files themselves, not the spelling of their paths. It returns
        // false while no output exists yet, so the file is then kept.
        if (!entry->is_regular_file(ignored) || fs::equivalent(entry->path(), output, ignored))
            continue;

        const std::string name = entry->path().lexically_relative(folder).generic_string();
        if (name.size() > CGamePack::kMaxNameLength)
            return Fail(error, "file name longer than " + std::to_string(CGamePack::kMaxNameLength) +
                                   " bytes: " + name);
        const uintmax_t size = entry->file_size(status);
        // A size of exactly UINT32_MAX passes here, but the check of the whole pack's size then
        // refuses it.
        if (status || size > UINT32_MAX)
            return Fail(error, "cannot pack " + entry->path().string() + ": " +
                                   (status ? status.message() : std::string("file too large")));

        PackedFile file{};
        file.record.name = name.c_str();
        // Must follow the assignment of the name: IsValidGamePack refuses a record whose stored
        // hash differs from the one computed from its text.
        file.record.name.Hash(String<char, 112>::kCharSize);
        file.record.size = static_cast<uint32_t>(size);
        file.source = entry->path();
        files.push_back(file);
    }
    return true;
}

// Gives each entry its offset: after the directory, each behind its size
// word, in directory order. Returns the size of the whole pack.
uint64_t PlaceEntries(std::vector<PackedFile>& files)
{
    uint64_t position = sizeof(CGamePack::FileHeader) + files.size() * sizeof(RecordHeader);
    for (PackedFile& file : files) {
        // Room for the size word is added before rounding: from position 100 the offset is
        // AlignUp(104, 16) = 112, so the word sits at 108 after 8 bytes of padding.
        const uint64_t offset = AlignUp(position + sizeof(uint32_t), kEntryAlignment);
        // The clamp keeps an oversized offset from wrapping. position continues from the unclamped
        // value, so the returned size still shows the overflow and the caller refuses the pack.
        file.record.offset = static_cast<uint32_t>(std::min<uint64_t>(offset, UINT32_MAX));
        position = offset + file.record.size;
    }
    return position;
}

// count must not exceed kEntryAlignment, the size of the zero buffer. A count of zero succeeds.
bool WriteZeros(FILE* out, uint64_t count)
{
    static const char zeros[kEntryAlignment] = {};
    return std::fwrite(zeros, 1, count, out) == count;
}

bool CopyEntry(FILE* out, const PackedFile& file, std::string& error)
{
    FILE* in = std::fopen(file.source.c_str(), "rb");
    if (!in)
        return Fail(error, "cannot open " + file.source.string());
    std::vector<char> chunk(kCopyChunk);
    uint64_t left = file.record.size;
    while (left > 0) {
        const size_t wanted = static_cast<size_t>(std::min<uint64_t>(left, chunk.size()));
        // A short read or write leaves left above zero, which the check after the loop turns into
        // a failure.
        if (std::fread(chunk.data(), 1, wanted, in) != wanted || std::fwrite(chunk.data(), 1, wanted, out) != wanted)
            break;
        left -= wanted;
    }
    // A file that grew while being packed would no longer match its record.
    const bool whole = left == 0 && std::fgetc(in) == EOF;
    std::fclose(in);
    return whole || Fail(error, "cannot copy " + file.source.string() + " (changed or unreadable)");
}

bool WritePack(const std::vector<PackedFile>& files, uint32_t packSize, FILE* out, std::string& error)
{
    const CGamePack::FileHeader header{CGamePack::kMagic, static_cast<uint32_t>(files.size()), packSize};
    if (std::fwrite(&header, sizeof(header), 1, out) != 1)
        return Fail(error, "cannot write the pack");
    for (const PackedFile& file : files) {
        if (std::fwrite(&file.record, sizeof(file.record), 1, out) != 1)
            return Fail(error, "cannot write the pack");
    }
    // Follows the same arithmetic as PlaceEntries, so it tracks the number of bytes written so
    // far.
    uint64_t position = sizeof(header) + files.size() * sizeof(RecordHeader);
    for (const PackedFile& file : files) {
        // The gap from position to this word is 0 to 15 bytes, provided files is still in the
        // order PlaceEntries saw; otherwise the unsigned subtraction could wrap.
        const uint64_t sizeWordAt = file.record.offset - sizeof(uint32_t);
        if (!WriteZeros(out, sizeWordAt - position) ||
            std::fwrite(&file.record.size, sizeof(file.record.size), 1, out) != 1)
            return Fail(error, "cannot write the pack");
        if (!CopyEntry(out, file, error))
            return false;
        position = uint64_t{file.record.offset} + file.record.size;
    }
    return true;
}

} // namespace

bool BuildGamePack(const std::string& folder, const std::string& output, std::string& error)
{
    std::vector<PackedFile> files;
    if (!CollectFiles(folder, output, files, error))
        return false;
    // Sorting comes before placement because offsets follow directory order, and the lookups in a
    // pack search by this byte order.
    std::sort(files.begin(), files.end(), [](const PackedFile& left, const PackedFile& right) {
        return left.record.name.RawCompare(String<char, 112>::kCharSize, &right.record.name) < 0;
    });
    const uint64_t packSize = PlaceEntries(files);
    if (packSize > UINT32_MAX)
        return Fail(error, "the pack would be 4 GiB or larger");

    // Opening truncates an existing output, so a failed scan or an oversized pack returns before
    // this point and leaves that file untouched.
    FILE* out = std::fopen(output.c_str(), "wb");
    if (!out)
        return Fail(error, "cannot create " + output);
    bool written = WritePack(files, static_cast<uint32_t>(packSize), out, error);
    // Closing flushes buffered data and can fail even when each write succeeded. An earlier reason
    // in error is kept.
    if (std::fclose(out) != 0 && written)
        written = Fail(error, "cannot write " + output);
    if (!written)
        std::remove(output.c_str());
    return written;
}

} // namespace zu
