// The pack's directory: checking it once when the pack is mapped, then
// searching it. The searches trust a checked directory, so everything a
// damaged file could use to send them out of bounds is refused up front.
#include "zu/misc/GamePack.h"

#include <algorithm>
#include <cstring>

namespace zu {

namespace {

using RecordHeader = CGamePack::RecordHeader;
using FileHeader = CGamePack::FileHeader;

constexpr int kCharSize = String<char, 112>::kCharSize;
// The entry size is stored again in the word just before each entry.
constexpr uint64_t kSizeWordBytes = sizeof(uint32_t);

// The name is terminated inside its field, its length field matches, and its
// stored hash is the one computed from the text. The hash is computed on a
// copy: the record lies in a read-only mapping.
bool IsValidName(const RecordHeader& record)
{
    const char* text = record.name.c_str();
    const void* terminator = std::memchr(text, 0, CGamePack::kMaxNameLength + 1);
    if (!terminator)
        return false;
    const size_t length = static_cast<size_t>(static_cast<const char*>(terminator) - text);
    if (length != record.name.m_Length)
        return false;
    const String<char, 112> copy(text);
    return record.name.m_Hash != 0 && record.name.m_Hash == copy.Hash(kCharSize);
}

// The order of RawCompare (unsigned bytes), comparing the known lengths at
// once: the terminator ends the shorter name below any byte of the longer.
int CompareNames(const BasicString& record, const char* text, size_t length)
{
    return std::memcmp(record.RawData(), text, std::min<size_t>(record.m_Length, length) + 1);
}

// Never writes: a checked record's hash is stored, and the key's was computed.
bool IsNamed(const RecordHeader& record, const String<char, 112>& key)
{
    return record.name.m_Length == key.m_Length && record.name.m_Hash == key.m_Hash &&
           std::memcmp(record.name.c_str(), key.c_str(), key.m_Length) == 0;
}

} // namespace

bool IsValidGamePack(const void* data, unsigned long size)
{
    if (!data || size < sizeof(FileHeader))
        return false;
    const FileHeader* header = static_cast<const FileHeader*>(data);
    if (header->magic != CGamePack::kMagic || header->fileSize != size)
        return false;

    const uint64_t directoryEnd = sizeof(FileHeader) + uint64_t{header->count} * sizeof(RecordHeader);
    if (directoryEnd > size)
        return false;

    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    const RecordHeader* records = FirstRecord(header);
    for (uint32_t i = 0; i < header->count; ++i) {
        const RecordHeader& record = records[i];
        if (!IsValidName(record))
            return false;
        // Strictly ascending: the binary searches need the order, and a
        // repeated name would make a lookup's answer depend on the count.
        if (i > 0 && CompareNames(records[i - 1].name, record.name.c_str(), record.name.m_Length) >= 0)
            return false;

        const uint64_t offset = record.offset;
        if (offset < directoryEnd + kSizeWordBytes || offset + record.size > size)
            return false;
        // Entries need not be aligned in a foreign file, so the word is copied.
        uint32_t sizeWord = 0;
        std::memcpy(&sizeWord, bytes + offset - kSizeWordBytes, sizeof(sizeWord));
        if (sizeWord != record.size)
            return false;
    }
    return true;
}

const RecordHeader* FindFileInRange(const char* name, const RecordHeader* begin, const RecordHeader* end)
{
    if (!name || !begin || begin >= end)
        return nullptr;
    if (strnlen(name, CGamePack::kMaxNameLength + 1) > CGamePack::kMaxNameLength)
        return nullptr;
    const String<char, 112> key(name);
    key.Hash(kCharSize);

    long low = 0;
    long high = static_cast<long>(end - begin) - 1;
    while (low <= high) {
        const long middle = low + (high - low) / 2;
        const RecordHeader& record = begin[middle];
        if (IsNamed(record, key))
            return &record;
        if (CompareNames(record.name, key.c_str(), key.m_Length) > 0)
            high = middle - 1;
        else
            low = middle + 1;
    }
    return nullptr;
}

unsigned long FindFiles(const FileHeader* pack, const char* pattern, void (*callback)(void* user, const char* name),
                        void* user, const RecordHeader** first, const RecordHeader** last)
{
    if (!pack || !pattern)
        return 0;
    const RecordHeader* const begin = FirstRecord(pack);
    const RecordHeader* const end = begin + pack->count;
    const size_t patternLength = std::strlen(pattern);

    // In byte order every name that begins with the pattern follows the
    // pattern itself, and they all come before any greater name that does not.
    const RecordHeader* record =
        std::lower_bound(begin, end, pattern, [patternLength](const RecordHeader& entry, const char* text) {
            return CompareNames(entry.name, text, patternLength) < 0;
        });
    const RecordHeader* const runBegin = record;
    for (; record != end && std::strncmp(record->name.c_str(), pattern, patternLength) == 0; ++record) {
        if (callback)
            callback(user, record->name.c_str());
    }

    const unsigned long found = static_cast<unsigned long>(record - runBegin);
    if (found != 0) {
        if (first)
            *first = runBegin;
        if (last)
            *last = record;
    }
    return found;
}

} // namespace zu
