#pragma once
// Taking a binary dump that the game pack mapped read-only as a loader's
// block, the same way for every declaration dump:
// - a first word other than the format's magic means a dump of another
//   version: the game's data and engine do not belong together, so the
//   player is told in a message box and the loader keeps no block at all;
// - a dump that fails the format's own check is damaged: logged, released,
//   and the loader builds its block from the XML instead;
// - a pack made by another tool may not align its entries: such a dump is
//   read from an aligned copy;
// - a dump whose writer left string hashes uncomputed would have them
//   written on the first comparison, which a read-only mapping does not
//   allow: such a dump is used from a copy with the hashes filled in.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zu::misc {

enum class DumpUse
{
    Adopted,      // the dump is the block
    OtherVersion, // refused with a message box; no declarations at all
    Damaged,      // refused; the XML declarations stand in for it
};

struct DumpFormat
{
    const char* path;       // as the pack knows it, for the message and the log
    const char* logChannel;
    uint32_t magic;         // the first word, the format version in its top byte
    size_t alignment;       // that the records read in place need
    // Null when size bytes at data can be read in place; else what is wrong.
    const char* (*findFault)(const void* data, size_t size);
    // For a block that passed the check: whether a string lacks its hash,
    // and filling in every missing one (the block is a writable copy then).
    bool (*lacksHashes)(const void* data, size_t size);
    void (*storeHashes)(const void* data, size_t size);
};

// Decides on a mapping of `size` bytes. Adopted: `block` is the mapping
// itself, or the start of `copy` when a copy was needed. Otherwise the
// mapping is released and `copy` left empty. `copy` must be empty on entry.
DumpUse AdoptMappedDump(const void* mapping, unsigned long size, const DumpFormat& format,
                        std::vector<std::max_align_t>& copy, const uint8_t*& block);

} // namespace zu::misc
