#pragma once
// The game pack: every resource of the game in one read-only archive,
// game.pack in the working directory, mapped once and handed out as pointers
// into the mapping. A per-language overlay ("!langs/<language>/<path>", in the
// pack or as loose files) replaces the general copy of a resource. Without a
// pack every request goes to loose files, so development builds run from
// plain folders.
//
// File layout (little-endian): a 12-byte FileHeader, then `count` 128-byte
// RecordHeaders sorted by name in unsigned byte order (names unique, hashes
// stored), then the entries' data anywhere after the directory, each entry
// preceded by its size as a 32-bit word. GamePackBuilder writes this layout.
#include "zu/misc/String.h"

#include <cstddef>
#include <cstdint>

// Records are read in place, so the host must share the file's byte order.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the game pack is read in place as little-endian");

namespace zu {

extern const char* const g_FileName;         // "game.pack"
extern const char* const g_LocalizedDirName; // "!langs"

class CGamePack
{
public:
    // The bytes "ZUP\x01" read as a little-endian word.
    static constexpr uint32_t kMagic = 0x0150555A;
    // Longest entry name: the capacity of a record's name less the terminator.
    static constexpr unsigned long kMaxNameLength = 111;

    struct FileHeader
    {
        uint32_t magic;
        uint32_t count;    // records in the directory
        uint32_t fileSize; // must equal the size of the file
    };

    struct RecordHeader
    {
        String<char, 112> name;
        uint32_t size;   // entry size in bytes
        uint32_t offset; // entry's first byte from the start of the file
    };

    // Maps game.pack of the working directory and reads the user's language.
    CGamePack();
    // Unmaps the pack; pointers handed out from it die with it.
    ~CGamePack();
    CGamePack(const CGamePack&) = delete;
    CGamePack& operator=(const CGamePack&) = delete;

    // The resource's bytes and size (written when size is not null), from the
    // first place that has it: the pack's overlay, the pack, the loose
    // localized file, the loose file. Null when it is nowhere.
    const void* ReadOnlyMemMap(const char* path, unsigned long* size) const;
    // Pointers into the pack are kept; loose mappings are released.
    void ReadOnlyMemUnmap(const void* p) const;
    // Size of a pointer from ReadOnlyMemMap (the word stored before pack data).
    unsigned long ReadOnlyMemMapSize(const void* p) const;
    // True when ReadOnlyMemMap would find the resource.
    bool Access(const char* path) const;
    // True when a localized version of the resource exists.
    bool IsLocalized(const char* path) const;
    // Names of the resources that begin with prefix: the pack's when there is
    // one (every record for an empty prefix), else the files of the folder
    // that prefix names (nothing for an empty prefix).
    void SearchForFilesBeginWith(const char* prefix, void (*callback)(void* user, const char* name),
                                 void* user) const;
    // Offset of the entry inside the pack (overlay first), writing its size;
    // kNoOffset when there is no pack or no entry.
    static constexpr unsigned long kNoOffset = 0xFFFFFFFF;
    unsigned long GetFileOffset(const char* path, unsigned long* size) const;
    bool IsGamePackPresent() const { return m_Pack != nullptr; }
    // Hands the mapping to the background starter, which starts nothing here.
    void RunBackgroundPrefetch() const;

private:
    const RecordHeader* FindOverlayRecord(const char* path) const;
    const RecordHeader* FindRecord(const char* path) const;
    const void* EntryData(const RecordHeader* record, unsigned long* size) const;
    bool IsInsidePack(const void* p) const;
    // "!langs/<language>/<path>" into out; false when it needs more than
    // maxLength characters.
    bool FormatLocalizedPath(const char* path, char* out, size_t maxLength) const;

    char m_Language[64];
    bool m_HasLanguage;
    const RecordHeader* m_OverlayBegin; // null with m_OverlayEnd when there is no overlay
    const RecordHeader* m_OverlayEnd;
    const FileHeader* m_Pack; // null when there is no valid pack
    uint32_t m_PackSize;
};

static_assert(sizeof(CGamePack::FileHeader) == 12, "the pack header is 12 bytes");
// With the 120-byte name (String.h) this puts size at byte 120 and offset at 124.
static_assert(sizeof(CGamePack::RecordHeader) == 128, "a directory record is 128 bytes");

// The directory follows the header.
inline const CGamePack::RecordHeader* FirstRecord(const CGamePack::FileHeader* pack)
{
    return reinterpret_cast<const CGamePack::RecordHeader*>(pack + 1);
}

// True when size bytes at data form a pack this engine can read without
// going out of bounds: header, directory, entry bounds and size words, names
// (terminated, length, hash) and their strict order.
bool IsValidGamePack(const void* data, unsigned long size);

// The record named name in [begin, end), which must be a valid directory; null
// when there is none. Names longer than kMaxNameLength are never found.
const CGamePack::RecordHeader* FindFileInRange(const char* name, const CGamePack::RecordHeader* begin,
                                               const CGamePack::RecordHeader* end);

// The run of records of a valid pack whose names begin with pattern: calls
// callback (when not null) with each name, writes the run's bounds to *first
// and *last (when not null) and returns its length. On 0 the bounds are left
// as they were.
unsigned long FindFiles(const CGamePack::FileHeader* pack, const char* pattern,
                        void (*callback)(void* user, const char* name), void* user,
                        const CGamePack::RecordHeader** first, const CGamePack::RecordHeader** last);

// Touches every page of a mapped pack; what the background starter would run.
void GamePackPrefetch(void* pack);

// The one pack of the process, made on first use and never destroyed.
class g_GamePack
{
public:
    static CGamePack& Instance();
};

} // namespace zu
