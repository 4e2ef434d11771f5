/*
 * Keeps the game's texts in one contiguous block and looks them up by binary search over entries
 * sorted by id. Load gets the block either from a pack dump, which is checked and then read in
 * place, or by parsing the XML and building the same layout on the heap, so lookup and dumping
 * need no second code path. During the parse, callbacks pair an id with the next reported content
 * in a temporary XmlLoad. FormatByStringsID and CLocalString sit on top of GetString and copy what
 * it returns into their own strings. Until a load succeeds, lookups return the miss text.
 */
#include "zu/misc/StringTable.h"

#include "zu/diag/Log.h"
#include "zu/diag/Message.h"
#include "zu/misc/ChunkBuffer.h"
#include "zu/misc/GamePack.h"
#include "zu/misc/ParseNumber.h"
#include "zu/misc/ReplaceFile.h"
#include "zu/misc/StringFormat.h"
#include "zu/misc/UberXml.h"
#include "zu/misc/unicode.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <list>
#include <vector>

// Blocks are read and written in place as little-endian words.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "string blocks are little-endian");
// GetString hands out pointers into the block as wchar_t text, and LoadXml copies wchar_t text
// into it with memcpy, so both sizes must be equal.
static_assert(sizeof(wchar_t) == 4, "texts are UTF-32");

namespace zu::misc {

namespace {

constexpr char kLogChannel[] = "StringTable";
constexpr char kDumpPath[] = "properties/strings.bindump";
constexpr char kUtf32DumpPath[] = "properties/strings.xml.bin_utf32le";
constexpr char kXmlPath[] = "properties/strings.xml";
constexpr wchar_t kUtf32DumpOutput[] = L"strings.xml.bin_utf32le";
constexpr wchar_t kUtf16DumpOutput[] = L"strings.xml.bin_utf16le";

// Texts are collected in chunks of this size while the XML is read.
constexpr unsigned long kTextChunkBytes = 32768;
// Longest id value read from an attribute, as the identifiers elsewhere.
constexpr size_t kMaxIdChars = 87;
// The miss text's buffer, terminator included.
constexpr unsigned long kMissBufferChars = 256;

// Laid directly over the first bytes of a block, so the order and width of the fields are the file
// format and cannot change without breaking existing dumps.
struct BlockHeader
{
    uint32_t magic;
    uint32_t count;
};

struct BlockEntry
{
    int32_t id;
    uint32_t offset;
};

static_assert(sizeof(BlockHeader) == 8 && sizeof(BlockEntry) == 8, "the block's records are 8 bytes");

const BlockHeader* HeaderOf(const uint8_t* block)
{
    return reinterpret_cast<const BlockHeader*>(block);
}

const BlockEntry* EntriesOf(const uint8_t* block)
{
    return reinterpret_cast<const BlockEntry*>(block + sizeof(BlockHeader));
}

const uint32_t* TextAt(const uint8_t* block, uint32_t offset)
{
    return reinterpret_cast<const uint32_t*>(block + offset);
}

// Counts units up to the terminator without a bound, so it may run only on a block that passed
// BlockFault or was built by LoadXml.
size_t TextLength(const uint32_t* text)
{
    size_t length = 0;
    while (text[length] != 0)
        ++length;
    return length;
}

// Why a block cannot be used, or null when it can.
const char* BlockFault(const void* data, unsigned long size, uint32_t magic)
{
    // The header is read further down, so the size must cover it first.
    if (!data || size < sizeof(BlockHeader))
        return "too short";
    // Text offsets and m_Size are 32-bit, so a larger block could not be addressed.
    if (size > UINT32_MAX)
        return "too large";
    if (reinterpret_cast<uintptr_t>(data) % alignof(uint32_t) != 0)
        return "not aligned";
    const uint8_t* block = static_cast<const uint8_t*>(data);
    const BlockHeader* header = HeaderOf(block);
    if (header->magic != magic)
        return "wrong magic";
    // Computed in 64 bits because the count comes from the file: 0x20000000 entries take 2^32
    // bytes, which would wrap to 0 in 32 bits and pass the test below.
    const uint64_t textsStart = sizeof(BlockHeader) + uint64_t(header->count) * sizeof(BlockEntry);
    if (textsStart > size)
        return "entry count beyond the end";
    // Without entries there is no text to terminate, so a bare header is a valid, empty table.
    if (header->count == 0)
        return nullptr;

    // A text is terminated inside the block exactly when some 0 unit lies at
    // or after its start, so one look for the last 0 unit checks them all.
    const uint32_t* units = reinterpret_cast<const uint32_t*>(block);
    // The unit count doubles as the "none found" mark, since real indices are below it. Bytes
    // after the last whole unit are ignored.
    uint64_t lastZero = size / sizeof(uint32_t);
    // Walks backwards and stops at the first text unit. With 2 entries the texts start at byte 24,
    // so unit 6 is the lowest one looked at and a zero inside the entries does not count.
    for (uint64_t unit = lastZero; unit-- > textsStart / sizeof(uint32_t);) {
        if (units[unit] == 0) {
            lastZero = unit;
            break;
        }
    }
    if (lastZero == size / sizeof(uint32_t))
        return "no terminated text";
    const BlockEntry* entries = EntriesOf(block);
    for (uint32_t i = 0; i < header->count; ++i) {
        const uint32_t offset = entries[i].offset;
        // With 2 entries and the last zero at unit 9, offsets 24 to 36 in steps of 4 pass; 20
        // would point into the entries, and 40 would start after the last terminator.
        if (offset % sizeof(uint32_t) != 0 || offset < textsStart || offset / sizeof(uint32_t) > lastZero)
            return "text offset outside the texts";
        // GetString's binary search relies on this order. Equal ids are accepted, and the search
        // then finds the first of them.
        if (i > 0 && entries[i].id < entries[i - 1].id)
            return "ids out of order";
    }
    return nullptr;
}

// atoi over at most kMaxIdChars characters: leading blanks, a sign, digits;
// anything else ends the number, no number gives 0, and values beyond int
// stop at its limits.
int ReadId(const UberXMLStringTag& value)
{
    const size_t length = value.length < kMaxIdChars ? value.length : kMaxIdChars;
    int id = 0;
    ParseNumber(std::string_view(value.text, length), id);
    return id;
}

// An attribute called id in any letter case, or any prefix of it: the name is
// compared over its own length.
bool IsIdAttribute(const UberXMLStringTag& name)
{
    return UberXMLIsKeywordPrefix(name, "id");
}

// One collected text. The characters belong to XmlLoad's chunks or longTexts, so the pointer is
// good only while that XmlLoad lives; length leaves out the terminator.
struct XmlText
{
    int id;
    const wchar_t* text;
    size_t length;
};

// State shared by the parser callbacks, passed to them as the user pointer. A currentId of -1
// means no id is pending, so a text whose id is -1 cannot be stored.
struct XmlLoad
{
    int currentId = -1;
    void* chunks = nullptr;
    std::vector<XmlText> texts;
    // Texts too long for one chunk are kept whole here.
    std::list<std::wstring> longTexts;

    ~XmlLoad() { ChunkBufferReleaseAllMemory(&chunks); }
};

// Only notes the id; OnContent uses it later, when the parser reaches a closing tag. If several
// attributes match, the last one counts.
void OnAttribute(void* user, UberXMLNodeTag*, unsigned long, const UberXMLStringTag* name,
                 const UberXMLStringTag* value, char)
{
    if (IsIdAttribute(*name))
        static_cast<XmlLoad*>(user)->currentId = ReadId(*value);
}

void OnContent(void* user, UberXMLNodeTag* nodes, unsigned long index, char)
{
    XmlLoad& load = *static_cast<XmlLoad*>(user);
    // Content without a pending id is skipped.
    if (load.currentId == -1)
        return;
    const UberXMLStringTag& content = nodes[index].content;
    // The tag's text points into the mapped XML or the parser's scratch buffer, which the next
    // decoded text overwrites, so it is converted and copied here.
    const std::wstring text = UTF8ToWString(std::string(content.text, content.length));
    const unsigned long bytes = static_cast<unsigned long>((text.size() + 1) * sizeof(wchar_t));
    // A chunk also holds its own header, so a text fits only if its bytes, terminator included,
    // stay within the rest; longer ones go to longTexts.
    wchar_t* copy = bytes <= kTextChunkBytes - kChunkBufferHeaderBytes
                        ? static_cast<wchar_t*>(ChunkBufferAllocateSpace(&load.chunks, kTextChunkBytes, bytes))
                        : nullptr;
    if (copy) {
        std::memcpy(copy, text.c_str(), bytes);
    } else {
        load.longTexts.push_back(text);
        // The pointer stays valid as more texts arrive because list nodes do not move; strings in
        // a growing vector could.
        copy = const_cast<wchar_t*>(load.longTexts.back().c_str());
    }
    load.texts.push_back({load.currentId, copy, text.size()});
    // Uses up the id, so a following element without one does not inherit it.
    load.currentId = -1;
}

// Writes one dump file; false, with a log line, when it could not be written.
bool WriteDump(const wchar_t* path, const std::vector<FilePart>& parts)
{
    return WriteDumpFile(path, parts.data(), parts.size(), kLogChannel);
}

} // namespace

bool IsValidStringBlock(const void* data, unsigned long size, uint32_t magic)
{
    return BlockFault(data, size, magic) == nullptr;
}

CStringTable::CStringTable()
    : m_Block(nullptr), m_Owned(false), m_Size(0)
{
}

CStringTable::~CStringTable()
{
    Release();
}

// Gives the block back the way it was obtained, which m_Owned decides, and leaves an empty table,
// so a repeated call does nothing.
void CStringTable::Release()
{
    if (m_Block) {
        if (m_Owned)
            std::free(const_cast<uint8_t*>(m_Block));
        else
            g_GamePack::Instance().ReadOnlyMemUnmap(m_Block);
    }
    m_Block = nullptr;
    m_Owned = false;
    m_Size = 0;
}

void CStringTable::Load()
{
    // Done first, so a load that fails leaves an empty table rather than the old texts.
    Release();
    const CGamePack& pack = g_GamePack::Instance();
    unsigned long size = 0;
    const char* name = kDumpPath;
    uint32_t magic = kStringTableDumpMagic;
    const void* mapping = pack.ReadOnlyMemMap(name, &size);
    // The second dump is tried only when the first is absent. A first dump that is present but
    // refused leads straight to the XML.
    if (!mapping) {
        name = kUtf32DumpPath;
        magic = kStringTableMagicUtf32;
        mapping = pack.ReadOnlyMemMap(name, &size);
    }
    if (mapping && AdoptDump(mapping, size, name, magic))
        return;
    LoadXml();
}

// Takes over the mapping in both outcomes: it is kept as the block, replaced by a copy or
// unmapped, so the caller must not touch it afterwards.
bool CStringTable::AdoptDump(const void* mapping, unsigned long size, const char* name, uint32_t magic)
{
    const CGamePack& pack = g_GamePack::Instance();
    const void* block = mapping;
    bool owned = false;
    // A pack made by another tool may not align its entries: such a dump is
    // read from an aligned copy.
    if (reinterpret_cast<uintptr_t>(mapping) % alignof(uint32_t) != 0 && size > 0) {
        // If this allocation fails, block still points at the unaligned mapping, which BlockFault
        // then refuses as "not aligned", and the mapping is released below.
        void* copy = std::malloc(size);
        if (copy) {
            std::memcpy(copy, mapping, size);
            pack.ReadOnlyMemUnmap(mapping);
            block = copy;
            owned = true;
        }
    }
    if (const char* fault = BlockFault(block, size, magic)) {
        diag::g_Log::Instance().LogA(kLogChannel, diag::LogError, "%s refused: %s", name, fault);
        diag::message::ShowA("Error", "strings.bindump is corrupted or contains wrong encoding.");
        if (owned)
            std::free(const_cast<void*>(block));
        else
            pack.ReadOnlyMemUnmap(block);
        return false;
    }
    m_Block = static_cast<const uint8_t*>(block);
    m_Owned = owned;
    m_Size = static_cast<uint32_t>(size);
    return true;
}

bool CStringTable::LoadXml()
{
    diag::CLog& log = diag::g_Log::Instance();
    const CGamePack& pack = g_GamePack::Instance();
    unsigned long size = 0;
    const void* xml = pack.ReadOnlyMemMap(kXmlPath, &size);
    if (!xml) {
        log.LogA(kLogChannel, diag::LogError, "Failed to load StringTable data");
        return false;
    }
    XmlLoad load;
    if (!UberXMLParse(xml, size, &load, nullptr, OnAttribute, nullptr, nullptr, OnContent))
        log.LogA(kLogChannel, diag::LogError, "%s is not a complete document; the texts before the fault are kept",
                 kXmlPath);
    // The mapping can go now because OnContent has copied the texts out of it.
    pack.ReadOnlyMemUnmap(xml);

    // The stable sort keeps texts with the same id in document order, so GetString returns the one
    // that came first in the XML.
    std::stable_sort(load.texts.begin(), load.texts.end(),
                     [](const XmlText& a, const XmlText& b) { return a.id < b.id; });
    // For the texts "Hi" and "" this gives 8 + 2 × 8 + 12 + 4 = 40 bytes. The sum is 64-bit so
    // that the limit below is tested before anything is narrowed.
    uint64_t total = sizeof(BlockHeader) + uint64_t(load.texts.size()) * sizeof(BlockEntry);
    for (const XmlText& text : load.texts)
        total += (uint64_t(text.length) + 1) * sizeof(uint32_t);
    if (total > UINT32_MAX) {
        log.LogA(kLogChannel, diag::LogError, "Failed to load StringTable data: the texts exceed 4 GiB");
        return false;
    }
    uint8_t* block = static_cast<uint8_t*>(std::malloc(total));
    if (!block) {
        log.LogA(kLogChannel, diag::LogError, "Failed to load StringTable data: out of memory");
        return false;
    }
    BlockHeader* header = reinterpret_cast<BlockHeader*>(block);
    header->magic = kStringTableMagicUtf32;
    header->count = static_cast<uint32_t>(load.texts.size());
    BlockEntry* entries = reinterpret_cast<BlockEntry*>(block + sizeof(BlockHeader));
    // Runs along the text area as texts are copied: with "Hi" and "" the entries get offsets 24
    // and 36, and it ends at 40, the total.
    uint32_t offset = static_cast<uint32_t>(sizeof(BlockHeader) + load.texts.size() * sizeof(BlockEntry));
    for (size_t i = 0; i < load.texts.size(); ++i) {
        const XmlText& text = load.texts[i];
        const uint32_t bytes = static_cast<uint32_t>((text.length + 1) * sizeof(uint32_t));
        entries[i] = {text.id, offset};
        std::memcpy(block + offset, text.text, bytes);
        offset += bytes;
    }
    m_Block = block;
    m_Owned = true;
    m_Size = static_cast<uint32_t>(total);
    return true;
}

const wchar_t* CStringTable::GetString(int id) const
{
    if (m_Block) {
        const BlockEntry* begin = EntriesOf(m_Block);
        const BlockEntry* end = begin + HeaderOf(m_Block)->count;
        // Finds the first entry whose id is not below the key; the test after it tells a hit from
        // the next larger id or the end.
        const BlockEntry* found =
            std::lower_bound(begin, end, id, [](const BlockEntry& entry, int key) { return entry.id < key; });
        if (found != end && found->id == id)
            return reinterpret_cast<const wchar_t*>(TextAt(m_Block, found->offset));
    }
    static wchar_t s_Missing[kMissBufferChars];
    StringFormatW(s_Missing, kMissBufferChars - 1, L"String \"$%i\" has not found!", id);
    return s_Missing;
}

// Scans once, holding a reference open until a character that is not a digit. In "$5$$" the second
// '$' first closes reference 5, then pairs with the third to write one '$'.
std::wstring CStringTable::FormatByStringsID(const std::wstring& text) const
{
    std::wstring result;
    result.reserve(text.size());
    bool inId = false;
    // Unsigned, so an absurdly long digit run wraps instead of overflowing.
    uint32_t value = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (inId) {
            if (c >= L'0' && c <= L'9') {
                value = value * 10 + static_cast<uint32_t>(c - L'0');
                continue;
            }
            // The character that ended the digits is not consumed: it falls through and is handled
            // below as ordinary text or a new '$'. Appending copies the text at once, so two
            // misses in one string do not disturb each other through the static buffer.
            result += GetString(static_cast<int>(value));
            inId = false;
        }
        if (c != L'$') {
            result += c;
        } else if (i + 1 < text.size() && text[i + 1] == L'$') {
            result += L'$';
            ++i;
        } else {
            inId = true;
            value = 0;
        }
    }
    // A reference at the very end has no following character to close it.
    if (inId)
        result += GetString(static_cast<int>(value));
    return result;
}

std::wstring CStringTable::FormatByStringsID(const std::string& text) const
{
    return FormatByStringsID(NarrowToWString(text));
}

std::wstring CStringTable::FormatByStringsID(const char* text) const
{
    // Constructing a std::string from null is undefined, hence the test.
    return text ? FormatByStringsID(std::string(text)) : std::wstring();
}

bool CStringTable::WriteBinaryDumps() const
{
    if (!m_Block)
        return true;
    const BlockHeader* header = HeaderOf(m_Block);
    const BlockEntry* entries = EntriesOf(m_Block);

    // The block as it is, under the magic its loader accepts for this file
    // whatever the block was loaded with.
    const uint32_t magic = kStringTableMagicUtf32;
    // Written in two parts, so the magic can be replaced without changing the block, which may be
    // a read-only mapping.
    const bool utf32 = WriteDump(kUtf32DumpOutput, {{&magic, sizeof(magic)},
                                                    {m_Block + sizeof(magic), m_Size - sizeof(magic)}});

    // The same texts cut to 16-bit units (no surrogate pairs), ended by a 16-bit 0.
    const size_t textsStart = sizeof(BlockHeader) + size_t(header->count) * sizeof(BlockEntry);
    // A copy, because the offsets are rewritten for the shorter texts while the originals are
    // still needed to find them. Ids and their order stay as they are.
    std::vector<BlockEntry> entries16(entries, entries + header->count);
    std::vector<uint16_t> texts16;
    for (BlockEntry& entry : entries16) {
        const uint32_t* text = TextAt(m_Block, entry.offset);
        // Offsets remain bytes from the start of the file: with 2 entries and "Hi" first, the
        // texts start at 24 and the second one at 24 + 3 × 2 = 30.
        entry.offset = static_cast<uint32_t>(textsStart + texts16.size() * sizeof(uint16_t));
        for (size_t i = 0, length = TextLength(text); i < length; ++i)
            texts16.push_back(static_cast<uint16_t>(text[i] & 0xFFFF));
        texts16.push_back(0);
    }
    const BlockHeader header16 = {kStringTableMagicUtf32, header->count};
    const bool utf16 = WriteDump(kUtf16DumpOutput, {{&header16, sizeof(header16)},
                                                    {entries16.data(), entries16.size() * sizeof(BlockEntry)},
                                                    {texts16.data(), texts16.size() * sizeof(uint16_t)}});
    return utf32 && utf16;
}

CStringTable& g_StringTable::Instance()
{
    // A heap object behind a static pointer has no destructor run at exit, so other static objects
    // can still look up texts while they are destroyed.
    static CStringTable* const s_Table = new CStringTable;
    return *s_Table;
}

// Expands once and keeps the result, so a later Load of the table does not change existing
// objects; assigning the source again does.
CLocalString::CLocalString(const std::wstring& source)
    : m_Source(source), m_Localized(g_StringTable::Instance().FormatByStringsID(source))
{
}

CLocalString& CLocalString::operator=(const std::wstring& source)
{
    m_Source = source;
    m_Localized = g_StringTable::Instance().FormatByStringsID(source);
    return *this;
}

bool CLocalString::operator==(const wchar_t* text) const
{
    // The right side is expanded at the time of the call, so "$12" matches an object made from
    // "$12" as long as the table's text 12 is the same. Null compares as the empty text.
    return m_Localized == g_StringTable::Instance().FormatByStringsID(std::wstring(text ? text : L""));
}

bool operator==(const wchar_t* text, const CLocalString& local)
{
    return local == text;
}

} // namespace zu::misc
