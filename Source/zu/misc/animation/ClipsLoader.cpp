/*
 * Keeps all clips in one contiguous block, taken from a dump or assembled from XML, and answers
 * lookups by id from it. LoadClips drops the block it holds, then tries the dump; an absent or
 * damaged one sends it to the XML, whose blobs gather in a map that BuildStorage copies behind a
 * table of tags. FindById searches that table and returns a pointer into the block, so its results
 * die with the next LoadClips. m_Owned tells whose memory the block is: with a block present,
 * empty means a mapping of the game pack, filled means the loader's own.
 */
#include "zu/misc/animation/ClipsLoader.h"

#include "zu/diag/Log.h"
#include "zu/misc/GamePack.h"
#include "zu/misc/ReplaceFile.h"
#include "zu/misc/animation/ClipBlob.h"
#include "zu/misc/sys/Files.h"

#include <climits>
#include <cstring>
#include <list>
#include <string>

namespace zu::misc::anim {

namespace {

constexpr const char* kChannel = "anim";
constexpr const char* kDumpPath = "properties/clips.bindump";
constexpr const wchar_t* kDumpOutput = L"properties/clips.bindump";
constexpr const wchar_t* kXmlPath = L"properties/clips.xml";
constexpr const wchar_t* kXmlFolderMask = L"clips/*.xml";
// Shares the folder with the clip files without being one.
constexpr const wchar_t* kGroupsFile = L"clips/groups.xml";

using Head = CClipsLoader::SingleStorageHead;
using Tag = Head::Tag;

const uint8_t* Bytes(const void* data)
{
    return static_cast<const uint8_t*>(data);
}

// Gives a string of a copied dump the hash its writer left out, so that
// comparing it never has to write into the block later.
bool StoreMissingHash(void*, const BasicString& text, unsigned long)
{
    if (text.m_Hash == 0)
        text.Hash(1);
    return true;
}

bool HasHash(void*, const BasicString& text, unsigned long)
{
    return text.m_Hash != 0;
}

// Runs the visitor over the strings of every clip of a checked block; false
// when it stopped on one.
bool VisitClipStrings(const uint8_t* block, uint64_t size, detail::ClipStringVisitor visit)
{
    const Head& head = *reinterpret_cast<const Head*>(block);
    for (uint32_t i = 0; i < head.count; ++i) {
        const uint32_t offset = head.GetTags()[i].offset;
        // The limit passed is the whole rest of the block, not the length of this one blob.
        if (detail::CheckClipBlob(block + offset, size - offset, visit, nullptr))
            return false;
    }
    return true;
}

// The visit ends at the first string without a hash, so a true answer can come early, while false
// means every string was looked at.
bool LacksHashes(const void* block, size_t size)
{
    return !VisitClipStrings(Bytes(block), size, &HasHash);
}

void StoreHashes(const void* block, size_t size)
{
    VisitClipStrings(Bytes(block), size, &StoreMissingHash);
}

const DumpFormat kDumpFormat = {
    kDumpPath, kChannel, CClipsLoader::kMagic, alignof(CClipsLoader::ClipObjectBase), &CClipsLoader::FindDumpFault,
    &LacksHashes, &StoreHashes,
};

} // namespace

// The word behind the header is either the size of the first record or the terminator. A clip
// without objects is 116 + 4 = 120 bytes, and the word at 116 is 0.
const CClipsLoader::ClipObjectBase* CClipsLoader::Clip::GetFirstObject() const
{
    const auto* first = reinterpret_cast<const ClipObjectBase*>(this + 1);
    return first->size == 0 ? nullptr : first;
}

// Key points begin where the payload ends, so the point count of a path must be right before
// anything behind it is located. A path of 3 points takes 4 + 3 * 24 = 76 bytes.
uint32_t CClipsLoader::ClipObjectBase::GetPayloadSize() const
{
    const uint32_t fixed = detail::FixedPayloadSize(type);
    if (type != ObjectTypePath)
        return fixed;
    return fixed + static_cast<const PathObject*>(GetPayload())->pointCount * uint32_t{sizeof(PathPoint)};
}

const CClipsLoader::ClipObjectBase::KeyPoint* CClipsLoader::ClipObjectBase::GetKeyPoints() const
{
    return reinterpret_cast<const KeyPoint*>(Bytes(GetPayload()) + GetPayloadSize());
}

const CClipsLoader::ClipObjectBase::SoundPoint* CClipsLoader::ClipObjectBase::GetSoundPoints() const
{
    return reinterpret_cast<const SoundPoint*>(GetKeyPoints() + keyPointCount);
}

// Must not be called on the terminator: its size of 0 would lead back to itself.
const CClipsLoader::ClipObjectBase* CClipsLoader::ClipObjectBase::GetNext() const
{
    const auto* next = reinterpret_cast<const ClipObjectBase*>(Bytes(this) + size);
    return next->size == 0 ? nullptr : next;
}

CClipsLoader::CClipsLoader() : m_Storage(nullptr), m_StorageSize(0), m_Built(false) {}

CClipsLoader::~CClipsLoader()
{
    Release();
}

void CClipsLoader::Release()
{
    // Ownership has to be tested before m_Owned is cleared, or the loader's own memory would be
    // passed to the pack as a mapping.
    if (m_Storage && m_Owned.empty())
        g_GamePack::Instance().ReadOnlyMemUnmap(m_Storage);
    m_Owned.clear();
    m_Owned.shrink_to_fit();
    m_Storage = nullptr;
    m_StorageSize = 0;
    m_Built = false;
}

uint8_t* CClipsLoader::AllocateOwned(size_t size)
{
    // Rounds up to whole elements: if max_align_t has 32 bytes, a request for 1000 becomes 32
    // elements, 1024 bytes.
    m_Owned.assign((size + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t), std::max_align_t{});
    return reinterpret_cast<uint8_t*>(m_Owned.data());
}

bool CClipsLoader::LoadClips()
{
    Release();
    diag::CLog& log = diag::g_Log::Instance();
    unsigned long size = 0;
    const void* dump = g_GamePack::Instance().ReadOnlyMemMap(kDumpPath, &size);
    // A dump of another version means the game's data and engine do not
    // belong together: the player is told, and no XML that may be just as
    // stale stands in for it.
    const DumpUse use = dump ? AdoptDump(dump, size) : DumpUse::Damaged;
    if (use == DumpUse::Damaged) {
        ClipBlobs clips;
        // The folder is searched only when clips.xml cannot be read at all. One that breaks off
        // halfway still counts as read.
        if (!LoadClipsFromXML(kXmlPath, clips)) {
            std::list<std::wstring> files;
            ZUGetFileNameByExtension(files, kXmlFolderMask);
            log.LogA(kChannel, diag::LogTrace, "Found %i clips", static_cast<int>(files.size()));
            for (const std::wstring& file : files)
                if (file != kGroupsFile)
                    LoadClipsFromXML(file.c_str(), clips);
        }
        BuildStorage(clips);
    }
    log.LogA(kChannel, diag::LogInfo, "Clips loaded");
    return true;
}

misc::DumpUse CClipsLoader::AdoptDump(const void* mapping, unsigned long size)
{
    const uint8_t* block = nullptr;
    const DumpUse use = AdoptMappedDump(mapping, size, kDumpFormat, m_Owned, block);
    if (use == DumpUse::Adopted) {
        m_Storage = block;
        m_StorageSize = static_cast<uint32_t>(size);
        m_Built = false;
    }
    return use;
}

void CClipsLoader::BuildStorage(const ClipBlobs& clips)
{
    // Summed in 64 bits so that the test against the 32-bit range of the offsets sees the true
    // total. Clips of 120 and 492 bytes give 8 + 200 = 208 for head and tags, blobs at 208 and
    // 328, and a block of 820.
    uint64_t size = sizeof(Head) + uint64_t{clips.size()} * sizeof(Tag);
    for (const auto& clip : clips)
        size += clip.second.size();
    if (size > UINT32_MAX) {
        diag::g_Log::Instance().LogA(kChannel, diag::LogError, "Clip declarations exceed 4 GiB; no clip is loaded");
        return;
    }
    uint8_t* block = AllocateOwned(size);
    Head head;
    head.magic = kMagic;
    head.count = static_cast<uint32_t>(clips.size());
    std::memcpy(block, &head, sizeof(head));
    // The map is ordered by RawCompare already, which is the tags' order.
    Tag* tags = reinterpret_cast<Tag*>(block + sizeof(Head));
    uint32_t offset = static_cast<uint32_t>(sizeof(Head) + clips.size() * sizeof(Tag));
    for (const auto& clip : clips) {
        Tag* tag = new (tags++) Tag();
        tag->id = clip.first.c_str();
        tag->id.Hash(1);
        tag->offset = offset;
        std::memcpy(block + offset, clip.second.data(), clip.second.size());
        offset += static_cast<uint32_t>(clip.second.size());
    }
    m_Storage = block;
    m_StorageSize = static_cast<uint32_t>(size);
    m_Built = true;
}

const CClipsLoader::Clip* CClipsLoader::FindById(const Id& id) const
{
    if (!m_Storage)
        return nullptr;
    const Head& head = *reinterpret_cast<const Head*>(m_Storage);
    const Tag* tags = head.GetTags();
    // Signed bounds let an empty table work: count 0 makes high -1 and the loop never runs. The
    // search relies on the tags being in RawCompare order.
    int64_t low = 0;
    int64_t high = int64_t{head.count} - 1;
    while (low <= high) {
        const int64_t middle = (low + high) / 2;
        const Tag& tag = tags[middle];
        if (tag.id.RawCompareEqual(1, &id))
            return reinterpret_cast<const Clip*>(m_Storage + tag.offset);
        if (tag.id.RawCompare(1, &id) > 0)
            high = middle - 1;
        else
            low = middle + 1;
    }
    return nullptr;
}

bool CClipsLoader::WriteBinaryDump() const
{
    if (!m_Built || !m_Storage)
        return false;
    const FilePart block = {m_Storage, m_StorageSize};
    return WriteDumpFile(kDumpOutput, &block, 1, kChannel);
}

CClipsLoader* g_ClipsLoader::Instance()
{
    static CClipsLoader* const s_Loader = new CClipsLoader;
    return s_Loader;
}

} // namespace zu::misc::anim
