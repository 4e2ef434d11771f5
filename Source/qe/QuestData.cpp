/*
 * Provides the quest as one block of binary data and creates levels from it on request. Loading
 * prefers the packed dump and compiles the XML when the dump is absent or damaged. The block may
 * lie in the pack's mapping, in a private copy or in the compiled buffer; the image pointer,
 * length and built flag describe which one is current, and freeing depends on them. Level creation
 * walks the variable-sized records in that block.
 */
#include "qe/QuestData.h"

#include "qe/Level.h"
#include "qe/QuestDataWalk.h"
#include "zu/core/Settings.h"
#include "zu/diag/Log.h"
#include "zu/diag/Message.h"
#include "zu/misc/DumpAdoption.h"
#include "zu/misc/GamePack.h"
#include "zu/misc/ReplaceFile.h"

#include <cstring>

namespace qe {

namespace {

const char* const kChannel = "quest";
const char* const kDumpPath = "properties/quest.bindump";
const wchar_t* const kDumpOutput = L"properties/quest.bindump";
const char* const kXmlPath = "properties/quest.xml";

// Tells whether any identifier lacks its hash.
struct FindMissingHash : detail::NoVisit
{
    // Once set, the flag stays set, so one identifier without a hash is enough for the whole
    // image.
    void Identifier(const CQuestData::Id& id) { missing = missing || id.m_Hash == 0; }
    bool missing = false;
};

// Gives each identifier of a copied dump the hash its writer left out, so
// that comparing it never writes into the image later.
struct StoreMissingHash : detail::NoVisit
{
    void Identifier(const CQuestData::Id& id)
    {
        if (id.m_Hash == 0)
            id.Hash(1);
    }
};

bool LacksHashes(const void* image, size_t size)
{
    FindMissingHash visitor;
    detail::WalkImage(detail::Bytes(image), size, visitor);
    return visitor.missing;
}

void StoreHashes(const void* image, size_t size)
{
    StoreMissingHash visitor;
    detail::WalkImage(detail::Bytes(image), size, visitor);
}

// The alignment asked for is that of Level, because CreateLevel reads the records in place through
// a cast pointer.
const zu::misc::DumpFormat kDumpFormat = {
    kDumpPath, kChannel, CQuestData::kMagic, alignof(CQuestData::Level), &CQuestData::FindImageFault,
    &LacksHashes, &StoreHashes,
};

} // namespace

CQuestData::~CQuestData()
{
    FreeData();
}

const char* CQuestData::FindImageFault(const void* image, size_t size)
{
    // The visitor does nothing here; only the walk's own verdict on the image is wanted.
    detail::NoVisit visitor;
    return detail::WalkImage(detail::Bytes(image), size, visitor);
}

void CQuestData::Load()
{
    // The old block goes first, so each early return below leaves the object empty rather than
    // with stale data.
    FreeData();
    const zu::CGamePack& pack = zu::g_GamePack::Instance();
    unsigned long size = 0;
    if (const void* const mapping = pack.ReadOnlyMemMap(kDumpPath, &size)) {
        uint32_t magic = 0;
        // The size is tested before the copy, as a shorter mapping would be read past its end.
        if (size >= sizeof(magic))
            std::memcpy(&magic, mapping, sizeof(magic));
        // A file too short for its magic is a cut-off dump, not one of
        // another version: the XML stands in for it.
        if (size >= sizeof(magic) && magic != kMagic) {
            // A dump of another version does not fall back to the XML: the object stays empty and
            // CreateLevel returns null.
            zu::diag::message::ShowA("Error", "quest.bindump has incompatible version.");
            pack.ReadOnlyMemUnmap(mapping);
            return;
        }
        if (size < sizeof(magic)) {
            zu::diag::g_Log::Instance().LogA(kChannel, zu::diag::LogError,
                                             "'%s' is damaged (shorter than its magic); the XML is used instead",
                                             kDumpPath);
            pack.ReadOnlyMemUnmap(mapping);
        } else if (AdoptDump(mapping, size)) {
            return;
        }
    }

    zu::core::CSettings document;
    document.LoadXml(kXmlPath);
    if (!Compile(document, m_Compiled))
        return;
    // The image points into m_Compiled, so that buffer must not be changed or resized while the
    // image is in use.
    m_Image = m_Compiled.data();
    m_Length = uint32_t(m_Compiled.size());
    m_Built = true;
}

bool CQuestData::AdoptDump(const void* mapping, unsigned long size)
{
    // The image's lengths are 32-bit.
    if (size > UINT32_MAX) {
        // Narrowed to 32 bits, a size of 4294967296 would become a length of 0.
        zu::diag::g_Log::Instance().LogA(kChannel, zu::diag::LogError,
                                         "'%s' is damaged (larger than 4 GiB); the XML is used instead", kDumpPath);
        zu::g_GamePack::Instance().ReadOnlyMemUnmap(mapping);
        return false;
    }
    const uint8_t* block = nullptr;
    if (zu::misc::AdoptMappedDump(mapping, size, kDumpFormat, m_Copy, block) != zu::misc::DumpUse::Adopted)
        return false;
    m_Image = block;
    m_Length = uint32_t(size);
    m_Built = false;
    return true;
}

void CQuestData::FreeData()
{
    // This test has to precede the clearing of m_Copy: an empty copy is what shows that an adopted
    // image is the mapping itself and needs unmapping.
    if (m_Image && !m_Built && m_Copy.empty())
        zu::g_GamePack::Instance().ReadOnlyMemUnmap(m_Image);
    m_Copy.clear();
    m_Copy.shrink_to_fit();
    m_Compiled.clear();
    m_Compiled.shrink_to_fit();
    m_Image = nullptr;
    m_Length = 0;
    m_Built = false;
}

bool CQuestData::WriteBinaryDump() const
{
    // Only an image compiled from the XML is written; one adopted from a dump returns false.
    if (!m_Image || !m_Built)
        return false;
    const zu::misc::FilePart part = {m_Image, m_Length};
    return zu::misc::WriteDumpFile(kDumpOutput, &part, 1, kChannel);
}

CLevel* CQuestData::CreateLevel(const char* id) const
{
    if (!m_Image || !id)
        return nullptr;
    // The image passed the check when it was taken, so each level's size
    // moves the walk on and stays inside the image.
    const uint8_t* const end = m_Image + m_Length;
    // Records follow the magic back to back. If the first two have total sizes 200 and 120, the
    // third starts 320 bytes after the first. The loop ends when the rest cannot hold a Level.
    for (const uint8_t* at = m_Image + sizeof(kMagic); size_t(end - at) >= sizeof(Level);) {
        const Level* const level = reinterpret_cast<const Level*>(at);
        if (level->id.RawCompare(1, id) == 0)
            return LoadLevelFromData(level);
        // A size below the record's own header could stall the walk or turn it back, and one
        // beyond the remaining bytes would leave the image.
        if (level->totalSize < int32_t(sizeof(Level)) || size_t(level->totalSize) > size_t(end - at))
            break;
        at += level->totalSize;
    }
    return nullptr;
}

} // namespace qe
