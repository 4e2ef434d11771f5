#pragma once
// Sound declarations: every sound the game can play, declared once by id in
// properties/sounds.xml or in its binary dump properties/sounds.bindump (used
// when present). Either form is read into one block of fixed records that the
// audio manager turns into sound types at start-up; dump mode writes the
// block built from the XML back out as the dump.
//
// Block layout (little-endian): the bytes "SNDS", a 32-bit record count, then
// that many 352-byte SoundDesc records in document order.
#include "zu/misc/String.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zu::sound {

class CSoundDeclarationsLoader
{
public:
    // One declared sound, as stored in the dump.
    struct SoundDesc
    {
        String<char, 120> file;  // lower case, '/' separators
        String<char, 88> id;
        String<char, 88> group;  // XML attribute group_template
        float balance;           // -1..1
        float volume;            // 0..100
        int32_t priority;
        int32_t repeat;          // total plays, -1 forever
        int32_t maxConcurrent;   // 1 streams the file, negative is unlimited
        int32_t flags;           // kLoadOnDemand from the enclosing sound_group
        float concurrentDelay;   // ms between two starts, negative for none
        float speed;             // 0..10
    };

    struct Header
    {
        uint32_t magic;
        uint32_t count;
    };

    // The bytes "SNDS" read as a little-endian word.
    static constexpr uint32_t kMagic = 0x53444E53;
    static constexpr int32_t kLoadOnDemand = 1;

    CSoundDeclarationsLoader();
    ~CSoundDeclarationsLoader();
    CSoundDeclarationsLoader(const CSoundDeclarationsLoader&) = delete;
    CSoundDeclarationsLoader& operator=(const CSoundDeclarationsLoader&) = delete;

    // The dump when the game pack has a sound one (a damaged dump is logged and
    // refused), else the XML. False when neither gives a block.
    bool LoadData();
    // Builds the block from an XML file of the game pack; false when it is absent.
    bool LoadTexDescFromXML(const char* path);
    // Writes a block built from the XML to properties/sounds.bindump of the
    // working directory; false for a mapped dump or a file that cannot be written.
    bool WriteBinaryDump() const;

    // The block (null without one), its size in bytes, and its records.
    const void* GetData() const { return m_Data; }
    size_t GetSize() const { return m_Size; }
    uint32_t GetCount() const;
    const SoundDesc* GetRecords() const;

    // True when size bytes at data form a block whose every record can be read:
    // the magic, room for the counted records, and each text terminated within
    // its string.
    static bool IsValidDump(const void* data, size_t size);

private:
    void Release();

    const void* m_Data;
    size_t m_Size;
    bool m_Built;
    std::vector<unsigned char> m_BuiltBlock;
};

// The dump is read in place, so its records must have exactly the file's layout.
static_assert(sizeof(CSoundDeclarationsLoader::SoundDesc) == 352, "a sound record is 352 bytes");
// With the 128- and 96-byte strings the numbers start at byte 320, four bytes each.
static_assert(sizeof(String<char, 120>) == 128 && sizeof(String<char, 88>) == 96,
              "sound record strings are 128 and 96 bytes");
static_assert(sizeof(CSoundDeclarationsLoader::Header) == 8, "the dump header is 8 bytes");

} // namespace zu::sound
