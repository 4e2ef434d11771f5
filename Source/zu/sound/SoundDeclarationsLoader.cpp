/*
 * Builds the table of declared sounds as one block of memory, a header followed by fixed-size
 * records that are read in place. LoadData first tries the binary dump in the game pack and checks
 * it; when it is absent or damaged, the XML document is parsed instead. The parser's callbacks
 * share a ParseContext, in which each sound element opens a record, its attributes fill it and its
 * end keeps or drops it. The finished records are then copied into a block of the same layout, so
 * GetCount and GetRecords work alike for both sources. Only a block built from XML can be written
 * out as a dump.
 */
#include "zu/sound/SoundDeclarationsLoader.h"

#include "zu/diag/Log.h"
#include "zu/misc/GamePack.h"
#include "zu/misc/ParseNumber.h"
#include "zu/misc/UberXml.h"
#include "zu/misc/sys/Files.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace zu::sound {

namespace {

constexpr const char* kChannel = "sound";
// The pack takes the narrow path and ZUfopen the wide one; both must name the same file, or a
// written dump would not be the one loaded.
constexpr const char* kDumpPath = "properties/sounds.bindump";
constexpr const wchar_t* kDumpPathWide = L"properties/sounds.bindump";
constexpr const char* kXmlPath = "properties/sounds.xml";

// Attribute values are copied into a buffer of this size before conversion.
constexpr size_t kValueBufferSize = 1024;

using SoundDesc = CSoundDeclarationsLoader::SoundDesc;

// A record before its attributes: the values a sound type has when nothing is
// declared, so a missing attribute changes nothing.
SoundDesc DefaultRecord()
{
    // Balance, volume, priority, repeat and speed equal the values set by the constructor of
    // CBaseSound, so a change to one belongs in the other too.
    SoundDesc record;
    record.balance = 0.0f;
    record.volume = 100.0f;
    record.priority = 0;
    record.repeat = 1;
    record.maxConcurrent = -1;
    record.flags = 0;
    record.concurrentDelay = -1.0f;
    record.speed = 1.0f;
    return record;
}

// Numbers are read as the C library reads them (atoi, atof: leading blanks
// skipped, the leading number taken, 0 when there is none, an integer beyond
// 32 bits saturated). A real that is not finite is refused and the default
// stays: the mixer would carry a NaN or an infinity into every sample.
bool ReadInteger(const char* text, int32_t& out)
{
    int value = 0;
    const bool clean = misc::ParseNumber(text, value);
    // Stored even when the parse was not clean; the result only decides whether AssignNumber
    // warns.
    out = value;
    return clean;
}

bool ReadReal(const char* text, float& out)
{
    float value = 0;
    const bool clean = misc::ParseNumber(text, value);
    if (!std::isfinite(value))
        return false;
    out = value;
    return clean;
}

struct ParseContext
{
    const char* path;
    // Callbacks reach the open record by index, not by pointer, because push_back may move the
    // whole array.
    std::vector<SoundDesc> records;
    // Index of the record being filled, -1 between sound elements.
    long current = -1;
    // The current record had a value that does not fit; it is dropped at its end.
    bool currentRefused = false;
    // A stack with one entry for each open sound_group, the innermost last.
    std::vector<int32_t> groupFlags;
};

void OnNodeStart(void* user, UberXMLNodeTag* nodes, unsigned long index)
{
    ParseContext& context = *static_cast<ParseContext*>(user);
    if (UberXMLIsText(nodes[index].name, "sound")) {
        context.records.push_back(DefaultRecord());
        context.current = static_cast<long>(context.records.size()) - 1;
        context.currentRefused = false;
    } else if (UberXMLIsText(nodes[index].name, "sound_group")) {
        // A nested group starts at 0 and does not inherit: inside a group with flag 1, the sounds
        // of an inner group without flags of its own get 0.
        context.groupFlags.push_back(0);
    }
}

// Assigns a string field; a text longer than the string holds refuses the record.
template <unsigned long N>
void AssignText(ParseContext& context, String<char, N>& field, const char* name, const char* value)
{
    if (std::strlen(value) > String<char, N>::kMaxLength) {
        diag::g_Log::Instance().LogA(kChannel, diag::LogError,
                                     "Value of \"%s\" longer than %lu characters in %s: \"%s\"", name,
                                     String<char, N>::kMaxLength, context.path, value);
        context.currentRefused = true;
        return;
    }
    field = value;
    field.Hash(1);
}

template <typename T>
void AssignNumber(ParseContext& context, T& field, bool (*read)(const char*, T&), const char* name,
                  const char* value)
{
    // A malformed number costs a warning but never the record, unlike a text that is too long,
    // which AssignText answers by refusing the whole declaration.
    if (!read(value, field))
        diag::g_Log::Instance().LogA(kChannel, diag::LogWarning,
                                     "Malformed number \"%s\" of \"%s\" in %s, read as far as it is a number",
                                     value, name, context.path);
}

void OnAttribute(void* user, UberXMLNodeTag*, unsigned long, const UberXMLStringTag* name,
                 const UberXMLStringTag* value, char)
{
    ParseContext& context = *static_cast<ParseContext*>(user);
    char buffer[kValueBufferSize];
    // The value is copied by its length and terminated here, since the helpers below expect a C
    // string. 1023 characters fit whole; a value of 1024 is cut to 1023, which the check further
    // down turns into a refusal.
    const size_t length = value->length < kValueBufferSize - 1 ? value->length : kValueBufferSize - 1;
    std::memcpy(buffer, value->text, length);
    buffer[length] = '\0';

    // This branch comes before the length check because there is no record to refuse here; a
    // longer flags value is searched in its first 1023 characters only.
    if (context.current < 0) {
        // Any element between sounds may carry the open group's flags.
        if (UberXMLIsText(*name, "flags") && !context.groupFlags.empty())
            context.groupFlags.back() = std::strstr(buffer, "load_on_demand") ? 1 : 0;
        return;
    }

    if (value->length >= kValueBufferSize) {
        diag::g_Log::Instance().LogA(kChannel, diag::LogError, "Attribute value longer than %zu characters in %s",
                                     kValueBufferSize - 1, context.path);
        context.currentRefused = true;
        return;
    }

    SoundDesc& record = context.records[static_cast<size_t>(context.current)];
    if (UberXMLIsText(*name, "id")) {
        AssignText(context, record.id, "id", buffer);
    } else if (UberXMLIsText(*name, "file")) {
        // Brings a file name to one spelling, so Shots\Gun.WAV is stored as shots/gun.wav. Only A
        // to Z are lowered; bytes above 0x7F stay as they are.
        for (char* c = buffer; *c; ++c)
            *c = *c == '\\' ? '/' : (*c >= 'A' && *c <= 'Z' ? static_cast<char>(*c - 'A' + 'a') : *c);
        AssignText(context, record.file, "file", buffer);
    } else if (UberXMLIsText(*name, "group_template")) {
        AssignText(context, record.group, "group_template", buffer);
    } else if (UberXMLIsText(*name, "balance")) {
        AssignNumber(context, record.balance, &ReadReal, "balance", buffer);
    } else if (UberXMLIsText(*name, "volume")) {
        AssignNumber(context, record.volume, &ReadReal, "volume", buffer);
    } else if (UberXMLIsText(*name, "priority")) {
        AssignNumber(context, record.priority, &ReadInteger, "priority", buffer);
    } else if (UberXMLIsText(*name, "repeat")) {
        AssignNumber(context, record.repeat, &ReadInteger, "repeat", buffer);
    } else if (UberXMLIsText(*name, "max_concurrent_sound_play")) {
        AssignNumber(context, record.maxConcurrent, &ReadInteger, "max_concurrent_sound_play", buffer);
    } else if (UberXMLIsText(*name, "concurrent_sound_play_delay")) {
        AssignNumber(context, record.concurrentDelay, &ReadReal, "concurrent_sound_play_delay", buffer);
    } else if (UberXMLIsText(*name, "speed")) {
        AssignNumber(context, record.speed, &ReadReal, "speed", buffer);
    }
}

void OnNodeEnd(void* user, UberXMLNodeTag* nodes, unsigned long index)
{
    ParseContext& context = *static_cast<ParseContext*>(user);
    if (UberXMLIsText(nodes[index].name, "sound")) {
        if (context.current < 0)
            return;
        if (context.currentRefused) {
            diag::g_Log::Instance().LogA(kChannel, diag::LogError, "Sound declaration %ld of %s refused",
                                         context.current + 1, context.path);
            // The open record is the last one, so erasing it shifts no other.
            context.records.erase(context.records.begin() + context.current);
        } else {
            // The flags are taken at the end of the sound, from the innermost open group. A flags
            // attribute must therefore come before the sounds it covers: one read later does not
            // reach back to records already closed.
            context.records[static_cast<size_t>(context.current)].flags =
                context.groupFlags.empty() ? 0 : context.groupFlags.back();
        }
        context.current = -1;
        context.currentRefused = false;
    } else if (UberXMLIsText(nodes[index].name, "sound_group")) {
        if (!context.groupFlags.empty())
            context.groupFlags.pop_back();
    }
}

template <unsigned long N>
bool IsTerminated(const String<char, N>& text)
{
    // The order matters: the length is known to lie within the array before it is used as an
    // index.
    return text.m_Capacity == N && text.m_Length < N && text.c_str()[text.m_Length] == '\0';
}

} // namespace

CSoundDeclarationsLoader::CSoundDeclarationsLoader() : m_Data(nullptr), m_Size(0), m_Built(false) {}

CSoundDeclarationsLoader::~CSoundDeclarationsLoader()
{
    Release();
}

void CSoundDeclarationsLoader::Release()
{
    // A block of our own (built, or a copy of a dump) is not a mapping.
    if (m_Data && m_Data != m_BuiltBlock.data())
        g_GamePack::Instance().ReadOnlyMemUnmap(m_Data);
    // The block is emptied only after the comparison above, which needs its address to tell it
    // from a mapping. On a null m_Data nothing is unmapped and just the block is freed.
    m_BuiltBlock.clear();
    m_BuiltBlock.shrink_to_fit();
    m_Data = nullptr;
    m_Size = 0;
    m_Built = false;
}

bool CSoundDeclarationsLoader::LoadData()
{
    // Whatever was loaded before is given up first, so pointers from an earlier GetRecords do not
    // survive this call, even when it fails.
    Release();
    const CGamePack& pack = g_GamePack::Instance();
    unsigned long size = 0;
    if (const void* dump = pack.ReadOnlyMemMap(kDumpPath, &size)) {
        const void* block = dump;
        // A pack may place its entries at any offset, but the records are read
        // in place: a dump not aligned for them is read from an aligned copy.
        if (reinterpret_cast<uintptr_t>(dump) % alignof(SoundDesc) != 0) {
            const auto* bytes = static_cast<const unsigned char*>(dump);
            // The mapping can go as soon as the bytes are copied. m_Built stays false for such a
            // copy, so WriteBinaryDump will not write it back.
            m_BuiltBlock.assign(bytes, bytes + size);
            pack.ReadOnlyMemUnmap(dump);
            block = m_BuiltBlock.data();
        }
        if (IsValidDump(block, size)) {
            m_Data = block;
            m_Size = size;
            return true;
        }
        diag::g_Log::Instance().LogA(kChannel, diag::LogError, "%s is damaged and was not used", kDumpPath);
        // A dump that was copied has been unmapped already, so only one still in place is unmapped
        // here. m_Data is not set yet, and Release therefore just frees the copy.
        if (block == dump)
            pack.ReadOnlyMemUnmap(dump);
        Release();
    }
    return LoadTexDescFromXML(kXmlPath);
}

// False means that the document could not be mapped. One without a single accepted sound still
// succeeds and leaves a block with a count of 0.
bool CSoundDeclarationsLoader::LoadTexDescFromXML(const char* path)
{
    Release();
    const CGamePack& pack = g_GamePack::Instance();
    unsigned long size = 0;
    const void* document = pack.ReadOnlyMemMap(path, &size);
    if (!document)
        return false;

    ParseContext context;
    context.path = path;
    UberXMLParse(document, size, &context, &OnNodeStart, &OnAttribute, nullptr, &OnNodeEnd, nullptr);
    pack.ReadOnlyMemUnmap(document);
    // A document cut short inside a sound leaves that record unfinished.
    if (context.current >= 0)
        context.records.erase(context.records.begin() + context.current);

    const Header header = {kMagic, static_cast<uint32_t>(context.records.size())};
    // The records are copied as raw bytes and may go to disk the same way, so SoundDesc must keep
    // its texts inside itself; a pointer in it would mean nothing when the dump is loaded again.
    m_BuiltBlock.resize(sizeof(Header) + context.records.size() * sizeof(SoundDesc));
    std::memcpy(m_BuiltBlock.data(), &header, sizeof(header));
    if (!context.records.empty())
        std::memcpy(m_BuiltBlock.data() + sizeof(Header), context.records.data(),
                    context.records.size() * sizeof(SoundDesc));
    // From here on the block must not be resized, since m_Data points into it and Release compares
    // the two addresses.
    m_Data = m_BuiltBlock.data();
    m_Size = m_BuiltBlock.size();
    m_Built = true;
    return true;
}

bool CSoundDeclarationsLoader::WriteBinaryDump() const
{
    if (!m_Built)
        return false;
    FILE* file = ZUfopen(kDumpPathWide, L"wb");
    if (!file)
        return false;
    const bool written = std::fwrite(m_Data, 1, m_Size, file) == m_Size;
    // fclose stands first so that the file is closed even after a short write; its own failure
    // counts too, as buffered bytes may reach the disk only then.
    return std::fclose(file) == 0 && written;
}

uint32_t CSoundDeclarationsLoader::GetCount() const
{
    return m_Data ? static_cast<const Header*>(m_Data)->count : 0;
}

const CSoundDeclarationsLoader::SoundDesc* CSoundDeclarationsLoader::GetRecords() const
{
    return m_Data ? reinterpret_cast<const SoundDesc*>(static_cast<const unsigned char*>(m_Data) + sizeof(Header))
                  : nullptr;
}

bool CSoundDeclarationsLoader::IsValidDump(const void* data, size_t size)
{
    if (!data || size < sizeof(Header))
        return false;
    Header header;
    // Copied out because the alignment of the data has not been checked at this point.
    std::memcpy(&header, data, sizeof(header));
    if (header.magic != kMagic)
        return false;
    // Computed in 64 bits, so that a huge count cannot wrap around to a small size where size_t
    // has 32 bits. Bytes beyond the last record are accepted.
    if (uint64_t(sizeof(Header)) + uint64_t(header.count) * sizeof(SoundDesc) > size)
        return false;
    // Records are read in place, which needs their alignment.
    if (reinterpret_cast<uintptr_t>(data) % alignof(SoundDesc) != 0)
        return false;
    const SoundDesc* records =
        reinterpret_cast<const SoundDesc*>(static_cast<const unsigned char*>(data) + sizeof(Header));
    // This runs after the size check, which guarantees that every record counted lies inside the
    // data. With a count of 0 a bare header is valid.
    for (uint32_t i = 0; i < header.count; ++i)
        if (!IsTerminated(records[i].file) || !IsTerminated(records[i].id) || !IsTerminated(records[i].group))
            return false;
    return true;
}

} // namespace zu::sound
