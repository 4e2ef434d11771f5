/*
 * Keeps the particle declarations as one block of bytes and answers lookups by binary search in
 * it. Loading drops the old image first, then tries the mapped dump; when that is absent or
 * damaged, records gathered from XML are sorted and copied into an owned buffer. Both routes end
 * in the same m_Image and m_Size, so the lookups need not know which one ran. Pointers handed out
 * lead into the image and die with the next load.
 */
#include "zu/graphics/ParticlesLoader.h"

#include "zu/diag/Log.h"
#include "zu/misc/BinarySearch.h"
#include "zu/misc/DumpAdoption.h"
#include "zu/misc/GamePack.h"
#include "zu/misc/ReplaceFile.h"
#include "zu/misc/sys/Files.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <list>
#include <string>

namespace zu::graphics {

namespace {

constexpr const char* kChannel = "particle";
constexpr const char* kDumpPath = "properties/particles.bindump";
constexpr const wchar_t* kDumpOutput = L"properties/particles.bindump";
constexpr const wchar_t* kXmlPath = L"properties/particle.xml";
constexpr const wchar_t* kXmlFolderMask = L"properties/particles/*.xml";

using ParticleStaticParams = CParticlesLoader::ParticleStaticParams;
constexpr size_t kRecordSize = sizeof(ParticleStaticParams);

struct Header
{
    uint32_t magic;
    uint32_t count;
};
static_assert(sizeof(Header) == CParticlesLoader::kHeaderSize, "the image header is 8 bytes");

// Copies the header out, so the bytes need no particular alignment. The caller must already know
// that at least 8 bytes are there.
Header ReadHeader(const void* image)
{
    Header header;
    std::memcpy(&header, image, sizeof(header));
    return header;
}

// The 8-byte header keeps the 4-byte alignment of the image's start, which the records need to be
// read in place. Record 2, for example, begins at 8 + 2 * 384 = 776.
const ParticleStaticParams* Records(const void* image)
{
    return reinterpret_cast<const ParticleStaticParams*>(static_cast<const uint8_t*>(image) + sizeof(Header));
}

// A hash of 0 counts as not stored. The loop trusts the header's count, so the image must have
// passed FindDumpFault before.
bool LacksHashes(const void* image, size_t)
{
    const uint32_t count = ReadHeader(image).count;
    for (uint32_t i = 0; i < count; ++i)
        if (Records(image)[i].id.m_Hash == 0 || Records(image)[i].textureId.m_Hash == 0)
            return true;
    return false;
}

// Hash is called for what it leaves in the id, its result being dropped, so the image has to be in
// writable memory here although the pointer is const.
void StoreHashes(const void* image, size_t)
{
    const uint32_t count = ReadHeader(image).count;
    for (uint32_t i = 0; i < count; ++i) {
        Records(image)[i].id.Hash(CParticleSystem::Id::kCharSize);
        Records(image)[i].textureId.Hash(CParticleSystem::Id::kCharSize);
    }
}

const zu::misc::DumpFormat kDumpFormat = {
    kDumpPath, kChannel, CParticlesLoader::kMagic, alignof(ParticleStaticParams), &CParticlesLoader::FindDumpFault,
    &LacksHashes, &StoreHashes,
};

} // namespace

CParticlesLoader::CParticlesLoader() : m_Image(nullptr), m_Size(0), m_Built(false) {}

CParticlesLoader::~CParticlesLoader()
{
    Release();
}

void CParticlesLoader::Release()
{
    // An empty m_Owned is what marks the image as a mapping, so this test must come before the
    // clear; otherwise heap memory would be handed to the unmapper.
    if (m_Image != nullptr && m_Owned.empty())
        g_GamePack::Instance().ReadOnlyMemUnmap(m_Image);
    m_Owned.clear();
    m_Owned.shrink_to_fit();
    m_Image = nullptr;
    m_Size = 0;
    m_Built = false;
}

uint8_t* CParticlesLoader::AllocateOwned(size_t size)
{
    // Rounds up to whole units, because a vector of bytes would not promise the alignment. With
    // 32-byte units, the 392 bytes of a one-record image take 13 units, 416 bytes.
    m_Owned.assign((size + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t), std::max_align_t{});
    return reinterpret_cast<uint8_t*>(m_Owned.data());
}

uint32_t CParticlesLoader::GetCount() const
{
    return m_Image != nullptr ? ReadHeader(m_Image).count : 0;
}

const ParticleStaticParams* CParticlesLoader::GetRecords() const
{
    return m_Image != nullptr ? Records(m_Image) : nullptr;
}

bool CParticlesLoader::LoadParticles()
{
    Release();
    unsigned long size = 0;
    const void* dump = g_GamePack::Instance().ReadOnlyMemMap(kDumpPath, &size);
    // A dump of another version leaves no declarations: no XML that may be
    // just as stale stands in for it.
    const zu::misc::DumpUse use = dump != nullptr ? AdoptDump(dump, size) : zu::misc::DumpUse::Damaged;
    if (use != zu::misc::DumpUse::Damaged)
        return true;

    std::vector<ParticleStaticParams> records;
    // The folder is searched when the single file cannot be read. A readable file without a
    // particle still counts, and gives an empty image.
    if (!LoadParticlesFromXML(kXmlPath, records)) {
        std::list<std::wstring> files;
        ZUGetFileNameByExtension(files, kXmlFolderMask);
        for (const std::wstring& file : files)
            LoadParticlesFromXML(file.c_str(), records);
    }
    // Equal ids keep their document order, so a build is the same every time.
    std::stable_sort(records.begin(), records.end(), [](const ParticleStaticParams& a, const ParticleStaticParams& b) {
        // Find searches with this same comparison; a different order here would make it miss
        // records.
        return a.id.RawCompare(CParticleSystem::Id::kCharSize, &b.id) < 0;
    });
    BuildImage(records);
    return true;
}

zu::misc::DumpUse CParticlesLoader::AdoptDump(const void* mapping, unsigned long size)
{
    const uint8_t* image = nullptr;
    const zu::misc::DumpUse use = zu::misc::AdoptMappedDump(mapping, size, kDumpFormat, m_Owned, image);
    if (use == zu::misc::DumpUse::Adopted) {
        // The pointer leads either into the mapping or into m_Owned, when the dump was copied
        // there; Release tells the two apart by m_Owned.
        m_Image = image;
        m_Size = static_cast<uint32_t>(size);
        m_Built = false;
    }
    return use;
}

// Each check makes the next one legal: the size before the header is read, the count before the
// records are walked. Dividing the size, rather than multiplying the count, cannot overflow; a
// count of 2 fits sizes 776 to 1159.
const char* CParticlesLoader::FindDumpFault(const void* data, size_t size)
{
    if (data == nullptr || size < sizeof(Header))
        return "shorter than its header";
    if (size > UINT32_MAX)
        return "4 GiB or larger";
    const Header header = ReadHeader(data);
    if (header.magic != kMagic)
        return "not a particle dump of this format";
    // Up to one record's worth of trailing bytes is tolerated.
    if ((size - sizeof(Header)) / kRecordSize != header.count)
        return "the record count does not match the file size";
    const ParticleStaticParams* records = Records(data);
    for (uint32_t i = 0; i < header.count; ++i) {
        if (!records[i].id.IsValidImage(true))
            return "a record's id is not a valid string";
        if (!records[i].textureId.IsValidImage(true))
            return "a record's texture id is not a valid string";
    }
    return nullptr;
}

void CParticlesLoader::BuildImage(const std::vector<ParticleStaticParams>& records)
{
    // Worked out in 64 bits, so the limit test sees the true size even where size_t has 32.
    const uint64_t size = sizeof(Header) + uint64_t{records.size()} * kRecordSize;
    if (size > UINT32_MAX) {
        diag::g_Log::Instance().LogA(kChannel, diag::LogError,
                                     "Particle declarations exceed 4 GiB; no particle is loaded");
        return;
    }
    uint8_t* image = AllocateOwned(size_t(size));
    const Header header = {kMagic, static_cast<uint32_t>(records.size())};
    std::memcpy(image, &header, sizeof(header));
    // An empty vector may have a null data pointer, which memcpy must not get even for 0 bytes.
    // The image is then just the header, with count 0.
    if (!records.empty())
        std::memcpy(image + sizeof(Header), records.data(), records.size() * kRecordSize);
    m_Image = image;
    m_Size = static_cast<uint32_t>(size);
    m_Built = true;
}

const ParticleStaticParams* CParticlesLoader::Find(const Id& id) const
{
    if (m_Image == nullptr)
        return nullptr;
    const ParticleStaticParams* records = Records(m_Image);
    // The signed 64-bit index holds any 32-bit position and still leaves negative values for an id
    // that is not found.
    const int64_t index = zu::misc::FindSortedIndex(GetCount(), [&](uint32_t at) {
        const ParticleStaticParams& record = records[at];
        if (record.id.RawCompareEqual(Id::kCharSize, &id))
            return 0;
        return record.id.RawCompare(Id::kCharSize, &id);
    });
    return index < 0 ? nullptr : records + index;
}

bool CParticlesLoader::WriteBinaryDump() const
{
    if (!m_Built || m_Image == nullptr)
        return false;
    const zu::misc::FilePart image = {m_Image, m_Size};
    return zu::misc::WriteDumpFile(kDumpOutput, &image, 1, kChannel);
}

CParticlesLoader* g_ParticlesLoader::Instance()
{
    // Only the pointer is static, so no destructor runs at exit and the records stay readable
    // while other static objects are torn down.
    static CParticlesLoader* const s_Loader = new CParticlesLoader;
    return s_Loader;
}

} // namespace zu::graphics
