/*
 * Obtains the texture catalogue as one block of memory and checks it, so that its records can be
 * read in place. A load first drops the block held before, then maps the binary dump; when the
 * dump is absent, starts with another magic word or is not adopted, the block is built from the
 * XML instead. The data members together record where the block came from, and Release relies on
 * them to give it back the right way. Lookup by id is a binary search, so it depends on the tag
 * order that the dump check enforces.
 */
#include "zu/core/TextureDeclarationsLoader.h"

#include "zu/core/TextureDeclarationsBuilder.h"
#include "zu/diag/Log.h"
#include "zu/misc/DumpAdoption.h"
#include "zu/misc/GamePack.h"
#include "zu/misc/ReplaceFile.h"

#include <cstdlib>
#include <cstring>

namespace zu::core {

namespace {

constexpr const char* kChannel = "texman";
constexpr const char* kDumpPath = "properties/resources.bindump";
constexpr const wchar_t* kDumpPathWide = L"properties/resources.bindump";
constexpr const char* kXmlPath = "properties/resources.xml";

typedef CTextureDeclarationsLoader::SingleStorageHead Head;
typedef CTextureDeclarationsLoader::SurfaceDesc SurfaceDesc;
typedef CTextureDeclarationsLoader::GroupDesc GroupDesc;
typedef CTextureDeclarationsLoader::TextureTag TextureTag;
typedef CTextureDeclarationsLoader::TextureDesc TextureDesc;

// The first word of a block: "TEX" and the version.
constexpr uint32_t kMagic = uint32_t('T') | uint32_t('E') << 8 | uint32_t('X') << 16 |
                            uint32_t(CTextureDeclarationsLoader::kVersion) << 24;

// Copies the word out with memcpy because the data may sit at any address here: alignment is
// tested later. On a little-endian machine the bytes 'T', 'E', 'X', 1 read as 0x01584554.
bool HasMagic(const void* data, size_t size)
{
    uint32_t word = 0;
    if (size < sizeof word)
        return false;
    std::memcpy(&word, data, sizeof word);
    return word == kMagic;
}

// A string of the block that can be read and compared in place: its own
// capacity, its text terminated inside it, and a stored hash that is right
// (0 only for a string that was never assigned), so comparisons never need
// to write a hash into a read-only mapping.
template <unsigned long N>
bool IsValidString(const zu::String<char, N>& text)
{
    // The length is tested before it is used as an index, so a damaged length cannot make the
    // terminator check read outside the string.
    if (text.m_Capacity != N || text.m_Length >= N || text.c_str()[text.m_Length] != '\0')
        return false;
    if (text.m_Hash == 0)
        return text.m_Length == 0;
    // The hash is recomputed on a copy, since the original may lie in read-only memory. Clearing
    // the stored value first keeps it from being taken as the answer.
    zu::String<char, N> copy(text);
    copy.m_Hash = 0;
    return copy.Hash(1) == text.m_Hash;
}

// Record areas of a block, in bytes from its first byte; 64-bit so that no
// count of a damaged header can wrap them.
struct Areas
{
    uint64_t groups;
    uint64_t tags;
    uint64_t descriptors;
};

// Example: 2 surfaces, 1 group and 3 textures give groups at 16 + 2·136 = 288, tags at 288 + 104 =
// 392 and descriptors at 392 + 3·104 = 704.
Areas AreasOf(const Head& head)
{
    Areas areas;
    areas.groups = sizeof(Head) + uint64_t(head.surfaceCount) * sizeof(SurfaceDesc);
    areas.tags = areas.groups + uint64_t(head.groupCount) * sizeof(GroupDesc);
    areas.descriptors = areas.tags + uint64_t(head.textureCount) * sizeof(TextureTag);
    return areas;
}

// 0 (none) or the offset of a record in the area [begin, begin + count·size).
bool IsRecordOffset(uint32_t offset, uint64_t begin, uint64_t count, uint64_t size)
{
    // The lower bound is tested first, so the subtraction cannot wrap. With one group at 288,
    // offset 288 passes and 340 fails, being 52 bytes into the record; with no groups only 0
    // passes.
    return offset == 0 || (offset >= begin && offset < begin + count * size && (offset - begin) % size == 0);
}

// Adapts IsValidDump to the callback form of DumpFormat: null means the block is valid, otherwise
// the text names the fault.
const char* FindDumpFault(const void* data, size_t size)
{
    const char* reason = nullptr;
    return CTextureDeclarationsLoader::IsValidDump(data, size, reason) ? nullptr : reason;
}

// A catalogue that passed the check has every hash stored.
bool LacksNoHashes(const void*, size_t)
{
    return false;
}

void StoresNoHashes(const void*, size_t) {}

} // namespace

// Searches the half-open range [low, high), so an empty catalogue returns null without reading a
// tag. With 3 tags the first probe is index 1; if that id is smaller, low becomes 2 and index 2 is
// probed next. Should an id occur twice, the tag returned is whichever is probed first.
// CTextureManager::GetItem turns the returned pointer into an index, so it must point into the
// block's own tags.
const TextureTag* Head::FindTextureById(const zu::String<char, 88>& id) const
{
    const TextureTag* const tags = Tags();
    // Only three-way compares: they read the tags without storing hashes, so
    // they are safe on a read-only mapping.
    uint32_t low = 0;
    uint32_t high = textureCount;
    while (low < high) {
        const uint32_t middle = low + (high - low) / 2;
        const int order = tags[middle].id.RawCompare(1, &id);
        if (order == 0)
            return &tags[middle];
        if (order < 0)
            low = middle + 1;
        else
            high = middle;
    }
    return nullptr;
}

CTextureDeclarationsLoader::CTextureDeclarationsLoader() = default;

// The size stays 0, which marks the block as borrowed; GetSize therefore reports 0 for it.
CTextureDeclarationsLoader::CTextureDeclarationsLoader(const void* block)
    : m_Data(block)
{
}

CTextureDeclarationsLoader::~CTextureDeclarationsLoader()
{
    Release();
}

// A built block is freed and a mapped one is unmapped. A block read from m_Copy needs neither, as
// the vector holds its memory. Pointers into the old block are invalid afterwards.
void CTextureDeclarationsLoader::Release()
{
    if (m_Owned)
        std::free(const_cast<void*>(m_Data));
    else if (m_Data != nullptr && m_Size != 0 && m_Copy.empty())
        g_GamePack::Instance().ReadOnlyMemUnmap(m_Data);
    // Emptied only after the branch above has tested it; clear alone would keep the capacity.
    m_Copy.clear();
    m_Copy.shrink_to_fit();
    // A block handed to the constructor (size 0) is the caller's.
    m_Data = nullptr;
    m_Size = 0;
    m_Owned = false;
}

bool CTextureDeclarationsLoader::LoadData()
{
    return LoadData(kDumpPath);
}

bool CTextureDeclarationsLoader::LoadData(const char* dumpPath)
{
    Release();
    const CGamePack& pack = g_GamePack::Instance();
    unsigned long size = 0;
    const void* const dump = pack.ReadOnlyMemMap(dumpPath, &size);
    if (dump == nullptr)
        return LoadTexDescFromXML(kXmlPath);

    if (!HasMagic(dump, size)) {
        // The version is the fourth byte; a dump too short to have one is logged as version 0.
        const unsigned version = size >= 4 ? static_cast<const uint8_t*>(dump)[3] : 0;
        zu::diag::g_Log::Instance().LogA(
            kChannel, zu::diag::LogError,
            "Textures bindump is corrupted or has another version. Current revision: %u, bindump's revision%u",
            unsigned(kVersion), version);
        // Unmapped by hand because m_Data does not hold this mapping yet, so the Release inside
        // the XML load would not know of it.
        pack.ReadOnlyMemUnmap(dump);
        // A dump left from another version must not cost the game its pictures.
        return LoadTexDescFromXML(kXmlPath);
    }
    const zu::misc::DumpFormat format = {dumpPath, kChannel, kMagic, alignof(TextureDesc), &FindDumpFault,
                                         &LacksNoHashes, &StoresNoHashes};
    const uint8_t* block = nullptr;
    if (zu::misc::AdoptMappedDump(dump, size, format, m_Copy, block) != zu::misc::DumpUse::Adopted)
        return LoadTexDescFromXML(kXmlPath);
    // The block is either the mapping or the aligned copy in m_Copy; Release tells them apart by
    // whether m_Copy is empty.
    m_Data = block;
    m_Size = size;
    return true;
}

bool CTextureDeclarationsLoader::LoadTexDescFromXML(const char* path)
{
    Release();
    const CGamePack& pack = g_GamePack::Instance();
    unsigned long size = 0;
    const void* const document = pack.ReadOnlyMemMap(path, &size);
    if (document == nullptr)
        return false;
    size_t blockSize = 0;
    void* const block = BuildTextureCatalogue(document, size, path, blockSize);
    // Done before the result is tested, so the document is unmapped on failure too.
    pack.ReadOnlyMemUnmap(document);
    if (block == nullptr)
        return false;
    m_Data = block;
    m_Size = blockSize;
    m_Owned = true;
    return true;
}

bool CTextureDeclarationsLoader::WriteBinaryDump() const
{
    // Only a block built from the XML is written. It can go out unchanged as a single part, since
    // its records refer to each other by offsets from the first byte and not by pointers.
    if (!m_Owned)
        return false;
    const zu::misc::FilePart part = {m_Data, m_Size};
    std::string error;
    return zu::misc::ReplaceFile(kDumpPathWide, &part, 1, error) == zu::misc::ReplaceFileResult::Done;
}

// The checks build on each other: the header must fit before its counts are read, and the record
// areas must fit before any record is read.
bool CTextureDeclarationsLoader::IsValidDump(const void* data, size_t size, const char*& reason)
{
    if (data == nullptr || size < sizeof(Head) || !HasMagic(data, size)) {
        reason = "no catalogue header";
        return false;
    }
    // Records are read in place, which needs their alignment.
    if (reinterpret_cast<uintptr_t>(data) % alignof(TextureDesc) != 0) {
        reason = "misaligned block";
        return false;
    }
    const Head& head = *static_cast<const Head*>(data);
    const Areas areas = AreasOf(head);
    // Once this holds, every surface, group and tag record lies inside the data, so the loops
    // below can index them freely.
    if (areas.descriptors > size) {
        reason = "record counts beyond the file";
        return false;
    }

    const SurfaceDesc* const surfaces = head.Surfaces();
    for (uint32_t i = 0; i < head.surfaceCount; ++i) {
        if (!IsValidString(surfaces[i].path)) {
            reason = "bad surface path";
            return false;
        }
    }
    const GroupDesc* const groups = head.Groups();
    for (uint32_t i = 0; i < head.groupCount; ++i) {
        if (!IsValidString(groups[i].id) ||
            !IsRecordOffset(groups[i].parentOffset, areas.groups, head.groupCount, sizeof(GroupDesc))) {
            reason = "bad group record";
            return false;
        }
    }
    const TextureTag* const tags = head.Tags();
    for (uint32_t i = 0; i < head.textureCount; ++i) {
        const TextureTag& tag = tags[i];
        if (!IsValidString(tag.id) ||
            !IsRecordOffset(tag.groupOffset, areas.groups, head.groupCount, sizeof(GroupDesc))) {
            reason = "bad texture tag";
            return false;
        }
        // Binary search needs the tags in order.
        if (i > 0 && tags[i - 1].id.RawCompare(1, &tag.id) > 0) {
            reason = "texture tags out of order";
            return false;
        }
        const uint64_t offset = tag.descOffset;
        // The fixed part of the descriptor must fit before uvCount can be read from it. The sum is
        // 64-bit, so an offset near the 32-bit limit cannot wrap.
        if (offset < areas.descriptors || offset % alignof(TextureDesc) != 0 || offset + sizeof(TextureDesc) > size) {
            reason = "texture descriptor outside the file";
            return false;
        }
        const TextureDesc& descriptor = *head.At<TextureDesc>(tag.descOffset);
        // A descriptor with 8 rectangles takes 220 + 8·16 = 348 bytes, all of which must lie
        // inside the data.
        if (offset + TextureDesc::SizeWithRects(descriptor.uvCount) > size) {
            reason = "texture rectangles outside the file";
            return false;
        }
        // A count of exactly kMaxFrames is accepted: it fills the table and leaves no room for an
        // end marker, so readers must go by the count.
        if (!IsValidString(descriptor.id) || descriptor.frameCount > TextureDesc::kMaxFrames ||
            descriptor.sequenceLength > TextureDesc::kMaxFrames ||
            !IsRecordOffset(descriptor.surfaceOffset, sizeof(Head), head.surfaceCount, sizeof(SurfaceDesc)) ||
            !IsRecordOffset(descriptor.groupOffset, areas.groups, head.groupCount, sizeof(GroupDesc))) {
            reason = "bad texture descriptor";
            return false;
        }
    }
    return true;
}

CTextureDeclarationsLoader& g_TextureDeclarationsLoader::Instance()
{
    // The language runs this initialisation once, even when first calls come from several threads.
    // The loader is never deleted, so its destructor does not release the block at exit while
    // textures still point into it.
    static CTextureDeclarationsLoader* const loader = new CTextureDeclarationsLoader();
    return *loader;
}

} // namespace zu::core
