#include "zu/graphics/TexturesAlphaMask.h"

#include "zu/diag/Log.h"
#include "zu/graphics/Texture.h"
#include "zu/misc/BinarySearch.h"
#include "zu/misc/GamePack.h"

#include <cstring>

namespace zu::graphics {

namespace {

constexpr const char* kTag = "textures_alpha";
constexpr const char* kDumpPath = "properties/texturesalpha.bindump";
constexpr int kCharSize = zu::String<char, 88>::kCharSize;
constexpr uint16_t kRunLengthBits = 0x7FFF;
constexpr uint16_t kRunOpaqueBit = 0x8000;

const unsigned char* Bytes(const void* dump)
{
    return static_cast<const unsigned char*>(dump);
}

// The dump may sit at any address (inside a pack it need not be aligned), so
// records are copied out rather than read through cast pointers.
TexturesAlphaHeader HeaderOf(const void* dump)
{
    TexturesAlphaHeader header;
    std::memcpy(&header, dump, sizeof(header));
    return header;
}

TexturesAlphaEntry EntryAt(const void* dump, uint32_t index)
{
    TexturesAlphaEntry entry;
    std::memcpy(static_cast<void*>(&entry),
                Bytes(dump) + sizeof(TexturesAlphaHeader) + uint64_t{index} * sizeof(TexturesAlphaEntry),
                sizeof(entry));
    return entry;
}

// Terminated at its stated length inside the field, and a stored hash is the
// text's: lookups trust both.
bool IsValidId(const zu::String<char, 88>& id)
{
    const void* terminator = std::memchr(id.c_str(), 0, zu::String<char, 88>::kMaxLength + 1);
    if (!terminator || static_cast<const char*>(terminator) - id.c_str() != id.m_Length)
        return false;
    const uint16_t stored = id.m_Hash;
    return stored == 0 || stored == id.Hash(kCharSize);
}

bool IsValidRuns(const TexturesAlphaEntry& entry, uint64_t size)
{
    return entry.runsLength % sizeof(uint16_t) == 0 && uint64_t{entry.runsOffset} + entry.runsLength <= size;
}

// Entry lookup by binary search over the strictly ascending ids; the copy
// holds the entry when found.
bool FindEntry(const void* dump, const zu::String<char, 88>& id, TexturesAlphaEntry& entry)
{
    const zu::String<char, 88> key = id; // a copy, so its hash can be cached here
    key.Hash(kCharSize);
    const int64_t index = misc::FindSortedIndex(HeaderOf(dump).count, [&](uint32_t at) {
        const TexturesAlphaEntry candidate = EntryAt(dump, at);
        return candidate.id == key ? 0 : candidate.id.RawCompare(kCharSize, &key);
    });
    if (index < 0)
        return false;
    entry = EntryAt(dump, uint32_t(index));
    return true;
}

bool IsOpaque(const void* dump, const TexturesAlphaEntry& entry, unsigned long x, unsigned long y)
{
    // Outside the picture nothing is hit: an index computed from such a point
    // would land in another row or column, or past the runs.
    if (x >= entry.width || y >= entry.height)
        return false;
    if (entry.uniform != 0)
        return entry.uniformValue != 0;
    const uint64_t index = entry.rowByRow != 0 ? x + uint64_t{y} * entry.width : y + uint64_t{x} * entry.height;
    const unsigned char* runs = Bytes(dump) + entry.runsOffset;
    uint64_t covered = 0;
    for (uint32_t at = 0; at < entry.runsLength; at += sizeof(uint16_t)) {
        uint16_t run;
        std::memcpy(&run, runs + at, sizeof(run));
        covered += run & kRunLengthBits;
        if (covered > index)
            return (run & kRunOpaqueBit) != 0;
    }
    return false;
}

} // namespace

bool IsValidTexturesAlphaDump(const void* dump, unsigned long size)
{
    if (!dump || size < sizeof(TexturesAlphaHeader))
        return false;
    const TexturesAlphaHeader header = HeaderOf(dump);
    if (header.magic != kTexturesAlphaMagic)
        return false;
    if (sizeof(TexturesAlphaHeader) + uint64_t{header.count} * sizeof(TexturesAlphaEntry) > size)
        return false;
    for (uint32_t i = 0; i < header.count; ++i) {
        const TexturesAlphaEntry entry = EntryAt(dump, i);
        if (!IsValidId(entry.id) || !IsValidRuns(entry, size))
            return false;
        // Strictly ascending: the binary search needs the order, and a
        // repeated id would make the answer depend on the count.
        if (i > 0 && EntryAt(dump, i - 1).id.RawCompare(kCharSize, &entry.id) >= 0)
            return false;
    }
    return true;
}

bool IsTexturesAlphaPixelOpaque(const void* dump, const zu::String<char, 88>& id, unsigned long x, unsigned long y)
{
    TexturesAlphaEntry entry;
    return FindEntry(dump, id, entry) && IsOpaque(dump, entry, x, y);
}

CTexturesAlphaMask::CTexturesAlphaMask() : m_Data(nullptr)
{
    LoadData();
}

CTexturesAlphaMask::~CTexturesAlphaMask()
{
    Unload();
}

void CTexturesAlphaMask::Unload()
{
    if (m_Data)
        g_GamePack::Instance().ReadOnlyMemUnmap(m_Data);
    m_Data = nullptr;
}

bool CTexturesAlphaMask::LoadData()
{
    Unload();
    const CGamePack& pack = g_GamePack::Instance();
    unsigned long size = 0;
    const void* dump = pack.ReadOnlyMemMap(kDumpPath, &size);
    if (!dump)
        return false;

    diag::CLog& log = diag::g_Log::Instance();
    if (size >= sizeof(uint32_t) && HeaderOf(dump).magic != kTexturesAlphaMagic) {
        log.LogA(kTag, diag::LogError,
                 "Textures alpha bindump is corrupted or has another version. Current revision: %u, "
                 "bindump's revision%u",
                 kTexturesAlphaVersion, HeaderOf(dump).magic >> 24);
        pack.ReadOnlyMemUnmap(dump);
        return false;
    }
    if (!IsValidTexturesAlphaDump(dump, size)) {
        log.LogA(kTag, diag::LogError, "Textures alpha bindump is damaged and was not used");
        pack.ReadOnlyMemUnmap(dump);
        return false;
    }
    m_Data = dump;
    return true;
}

bool CTexturesAlphaMask::IsNonZeroAlpha(const zu::String<char, 88>& id, unsigned long x, unsigned long y) const
{
    return m_Data && IsTexturesAlphaPixelOpaque(m_Data, id, x, y);
}

bool CTexturesAlphaMask::IsNonZeroAlpha(const CTexture* texture, unsigned long x, unsigned long y) const
{
    if (!texture || !texture->GetDescriptor())
        return false;
    return IsNonZeroAlpha(texture->GetDescriptor()->id, x, y);
}

CTexturesAlphaMask& g_TexturesAlphaMask::Instance()
{
    // Never destroyed: hit tests may run while other singletons go away.
    static CTexturesAlphaMask* const instance = new CTexturesAlphaMask();
    return *instance;
}

} // namespace zu::graphics
