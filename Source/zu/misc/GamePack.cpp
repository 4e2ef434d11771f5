/*
 * Serves resources from one mapped archive, with loose files as the fallback. The constructor maps
 * and validates the pack, reads the language and narrows the sorted directory to the run of
 * records under that language's prefix; the lookups afterwards are const and only read this state.
 * ReadOnlyMemMap, Access and GetFileOffset ask FindOverlayRecord before FindRecord, so a localized
 * entry wins over the general one. Unmapping and size queries get a bare pointer and use
 * IsInsidePack to tell pack entries from loose mappings by address.
 */
#include "zu/misc/GamePack.h"

#include "zu/diag/Log.h"
#include "zu/misc/sys/Files.h"
#include "zu/misc/sys/Language.h"
#include "zu/misc/sys/MemMap.h"
#include "zu/misc/sys/Threads.h"

#include <cstdio>
#include <cstring>

namespace zu {

const char* const g_FileName = "game.pack";
const char* const g_LocalizedDirName = "!langs";

namespace {

constexpr const char* kChannel = "gamepack";
// Localized keys searched in the pack are one character shorter than entry
// names may be; packs were built to that limit.
constexpr size_t kMaxOverlayKeyLength = 110;
// Longest loose localized path tried on disk.
constexpr size_t kMaxLoosePathLength = 255;
// "!langs/" + a 63-character language + "/".
constexpr size_t kOverlayPrefixSize = 80;

// Page size used to touch a mapping; a smaller real page only costs reads.
constexpr uint32_t kPrefetchStride = 4096;

} // namespace

CGamePack::CGamePack()
    : m_Language{}, m_HasLanguage(false), m_OverlayBegin(nullptr), m_OverlayEnd(nullptr), m_Pack(nullptr),
      m_PackSize(0)
{
    diag::CLog& log = diag::g_Log::Instance();

    unsigned long size = 0;
    if (const void* mapping = zu::ReadOnlyMemMap(g_FileName, &size)) {
        if (IsValidGamePack(mapping, size)) {
            m_Pack = static_cast<const FileHeader*>(mapping);
            m_PackSize = static_cast<uint32_t>(size);
        } else {
            log.LogA(kChannel, diag::LogError, "game.pack is invalid");
            zu::ReadOnlyMemUnmap(mapping);
        }
    }

    if (!misc::GetCurrentUserPreferredLanguage(m_Language) || m_Language[0] == '\0') {
        m_Language[0] = '\0';
        log.LogA(kChannel, diag::LogInfo, "GetCurrentUserPreferredLanguage() returned false");
        // Leaving here keeps m_HasLanguage false and both overlay bounds null, so the localized
        // lookups, in the pack and on disk, are skipped.
        return;
    }
    m_Language[sizeof(m_Language) - 1] = '\0';
    log.LogA(kChannel, diag::LogInfo, "User preferred language: %s", m_Language);
    m_HasLanguage = true;

    if (m_Pack) {
        // The longest prefix is 6 + 1 + 63 + 1 = 71 characters and a terminator, so it is not cut
        // off.
        char prefix[kOverlayPrefixSize];
        std::snprintf(prefix, sizeof(prefix), "%s/%s/", g_LocalizedDirName, m_Language);
        // Names are sorted, so those sharing the prefix form one unbroken run, and its two bounds
        // are enough for later searches. Without a match FindFiles leaves both bounds null, which
        // FindOverlayRecord recognizes because they are equal.
        FindFiles(m_Pack, prefix, nullptr, nullptr, &m_OverlayBegin, &m_OverlayEnd);
    }
}

CGamePack::~CGamePack()
{
    if (m_Pack)
        zu::ReadOnlyMemUnmap(m_Pack);
}

bool CGamePack::FormatLocalizedPath(const char* path, char* out, size_t maxLength) const
{
    // snprintf returns the length the full text needs, so a cut-off result shows as a length above
    // maxLength. The buffer must hold maxLength + 1 bytes. For language "en" the prefix takes 10
    // characters, so a limit of 110 leaves 100 for path.
    const int length = std::snprintf(out, maxLength + 1, "%s/%s/%s", g_LocalizedDirName, m_Language, path);
    return length >= 0 && static_cast<size_t>(length) <= maxLength;
}

const CGamePack::RecordHeader* CGamePack::FindOverlayRecord(const char* path) const
{
    if (!m_Pack || !m_HasLanguage || m_OverlayBegin == m_OverlayEnd)
        return nullptr;
    char key[kMaxOverlayKeyLength + 1];
    if (!FormatLocalizedPath(path, key, kMaxOverlayKeyLength))
        return nullptr;
    return FindFileInRange(key, m_OverlayBegin, m_OverlayEnd);
}

const CGamePack::RecordHeader* CGamePack::FindRecord(const char* path) const
{
    if (!m_Pack)
        return nullptr;
    // This searches the whole directory, overlay records included, so a path already spelled with
    // the "!langs" prefix is found as well.
    const RecordHeader* const records = FirstRecord(m_Pack);
    return FindFileInRange(path, records, records + m_Pack->count);
}

const void* CGamePack::EntryData(const RecordHeader* record, unsigned long* size) const
{
    if (size)
        *size = record->size;
    // The result points into the mapping without a copy, so it is valid only as long as this
    // object keeps the pack mapped.
    return reinterpret_cast<const unsigned char*>(m_Pack) + record->offset;
}

bool CGamePack::IsInsidePack(const void* p) const
{
    // Entry data starts after the directory and its size word.
    if (!m_Pack)
        return false;
    const uintptr_t begin = reinterpret_cast<uintptr_t>(m_Pack);
    const uintptr_t end = begin + m_PackSize;
    const uintptr_t address = reinterpret_cast<uintptr_t>(p);
    // Each entry is preceded by its 32-bit size word, so no entry can begin within the first four
    // bytes.
    if (address < begin + sizeof(uint32_t) || address > end)
        return false;
    // An empty last entry points just past the pack, where the mapping of a
    // loose file may begin when the pack fills its last page exactly.
    return address < end || zu::ReadOnlyMemMapSize(p) == 0;
}

const void* CGamePack::ReadOnlyMemMap(const char* path, unsigned long* size) const
{
    if (!path)
        return nullptr;
    const RecordHeader* record = FindOverlayRecord(path);
    if (!record)
        record = FindRecord(path);
    if (record)
        return EntryData(record, size);

    if (m_HasLanguage) {
        char localized[kMaxLoosePathLength + 1];
        // A path too long for the buffer skips this attempt instead of opening a truncated name;
        // the general file is still tried below.
        if (FormatLocalizedPath(path, localized, kMaxLoosePathLength)) {
            if (const void* mapping = zu::ReadOnlyMemMap(localized, size))
                return mapping;
        }
    }
    return zu::ReadOnlyMemMap(path, size);
}

void CGamePack::ReadOnlyMemUnmap(const void* p) const
{
    // Pack entries share the single mapping that the destructor releases, so unmapping one of them
    // must leave it alone. Callers can pass back what ReadOnlyMemMap gave them without knowing
    // where it came from.
    if (!IsInsidePack(p))
        zu::ReadOnlyMemUnmap(p);
}

unsigned long CGamePack::ReadOnlyMemMapSize(const void* p) const
{
    if (!IsInsidePack(p))
        return zu::ReadOnlyMemMapSize(p);
    uint32_t size = 0;
    // The size word sits directly before the entry and may be unaligned, hence memcpy instead of a
    // cast.
    std::memcpy(&size, static_cast<const unsigned char*>(p) - sizeof(size), sizeof(size));
    return size;
}

bool CGamePack::Access(const char* path) const
{
    if (!path)
        return false;
    if (FindOverlayRecord(path) || FindRecord(path))
        return true;
    if (m_HasLanguage) {
        char localized[kMaxLoosePathLength + 1];
        if (FormatLocalizedPath(path, localized, kMaxLoosePathLength) && ZUaccess(localized, 0) == 0)
            return true;
    }
    return ZUaccess(path, 0) == 0;
}

bool CGamePack::IsLocalized(const char* path) const
{
    if (!m_HasLanguage || !path)
        return false;
    if (m_Pack) {
        if (FindOverlayRecord(path))
            return true;
        // The pack's own copy wins over anything on disk.
        if (FindRecord(path))
            return false;
    }
    // Reached only when the pack has neither copy, which follows the search order of
    // ReadOnlyMemMap: a loose localized file counts only if it would really be served.
    char localized[kMaxLoosePathLength + 1];
    return FormatLocalizedPath(path, localized, kMaxLoosePathLength) && ZUaccess(localized, 0) == 0;
}

void CGamePack::SearchForFilesBeginWith(const char* prefix, void (*callback)(void* user, const char* name),
                                        void* user) const
{
    if (!callback)
        return;
    const bool emptyPrefix = !prefix || prefix[0] == '\0';
    if (!m_Pack) {
        if (!emptyPrefix)
            ZUGetFilesBeginWithPrefix(prefix, callback, user);
        return;
    }
    if (!emptyPrefix) {
        FindFiles(m_Pack, prefix, callback, user, nullptr, nullptr);
        return;
    }
    // An empty prefix lists the directory in name order, localized entries under their full
    // "!langs/..." names.
    const RecordHeader* const records = FirstRecord(m_Pack);
    for (uint32_t i = 0; i < m_Pack->count; ++i)
        callback(user, records[i].name.c_str());
}

unsigned long CGamePack::GetFileOffset(const char* path, unsigned long* size) const
{
    if (!path)
        return kNoOffset;
    const RecordHeader* record = FindOverlayRecord(path);
    if (!record)
        record = FindRecord(path);
    // Loose files have no offset, so a resource that exists only on disk also ends here, with
    // *size left untouched.
    if (!record)
        return kNoOffset;
    if (size)
        *size = record->size;
    return record->offset;
}

void CGamePack::RunBackgroundPrefetch() const
{
    // The starter only records the request, and the record is ours to free.
    delete ZURunSimpleThread(GamePackPrefetch, const_cast<FileHeader*>(m_Pack));
}

void GamePackPrefetch(void* pack)
{
    if (!pack)
        return;
    // The loop trusts this field as the length of the mapping, so pack must be null or point to a
    // validated pack.
    const uint32_t size = static_cast<const CGamePack::FileHeader*>(pack)->fileSize;
    // The sum is thrown away, so volatile is what keeps the compiler from dropping the reads.
    const volatile unsigned char* bytes = static_cast<const unsigned char*>(pack);
    unsigned sum = 0;
    // A size of 10000 reads offsets 0, 4096 and 8192. The offset has 64 bits because for sizes
    // above 0xFFFFF000 a 32-bit one would wrap from 0xFFFFF000 to 0 and never finish.
    for (uint64_t offset = 0; offset < size; offset += kPrefetchStride)
        sum += bytes[offset];
    (void)sum;
}

CGamePack& g_GamePack::Instance()
{
    // The language initializes a local static once, even when several threads arrive together.
    // Keeping only a pointer means no destructor runs at exit, so static destructors elsewhere can
    // still use the pack.
    static CGamePack* pack = new CGamePack();
    return *pack;
}

} // namespace zu
