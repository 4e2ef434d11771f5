#pragma once
// The localized string table: every user-visible text of the game by integer
// id. Any text of the data (a caption, a clip text, a settings value) refers
// to it with a dollar sign and the id ("$12"), and FormatByStringsID expands
// such references before the text is shown.
//
// The table is one block, read in place when it comes from a dump:
//
//   offset      size   field (little-endian)
//   0           4      magic: "S32L" (strings.xml.bin_utf32le), "S32\x01" (strings.bindump)
//   4           4      entry count n
//   8           8 × n  entries sorted by id: {int32 id, uint32 offset of the text from the block start}
//   8 + 8 × n   rest   texts, UTF-32LE, each ended by a 32-bit 0
//
// Load prefers properties/strings.bindump, then properties/strings.xml.bin_utf32le,
// then parses properties/strings.xml, all through the game pack. A dump is
// checked whole before it is used; a damaged one is refused and the XML used
// instead. Main thread only.
#include <cstdint>
#include <string>

namespace zu::misc {

// Magics of the block, as little-endian words.
constexpr uint32_t kStringTableMagicUtf32 = 0x4C323353; // "S32L"
constexpr uint32_t kStringTableDumpMagic = 0x01323353;  // "S32\x01"

// True when size bytes at data form a block with that magic that can be read
// without leaving it: the entries fit, ids ascend, every text offset is
// aligned, lies past the entries and has its terminator inside the block.
// data must be 4-byte aligned.
bool IsValidStringBlock(const void* data, unsigned long size, uint32_t magic);

class CStringTable
{
public:
    // An empty table; every lookup misses.
    CStringTable();
    // Frees a block built from XML or releases a mapped dump.
    ~CStringTable();
    CStringTable(const CStringTable&) = delete;
    CStringTable& operator=(const CStringTable&) = delete;

    // Fills the table, replacing what it held.
    void Load();

    // The text of id. A miss returns "String \"$<id>\" has not found!" in one
    // static buffer that the next miss overwrites.
    const wchar_t* GetString(int id) const;

    // The text with every reference expanded: "$$" writes one '$', '$'
    // followed by digits inserts that text, a '$' without digits the text of
    // id 0. Inserted texts are not scanned again.
    std::wstring FormatByStringsID(const std::wstring& text) const;
    // The same after NarrowToWString: UTF-8, or ANSI with its escapes.
    std::wstring FormatByStringsID(const std::string& text) const;
    // Null gives the empty text.
    std::wstring FormatByStringsID(const char* text) const;

    // Dump mode: writes strings.xml.bin_utf32le (which Load accepts once moved
    // into properties/) and strings.xml.bin_utf16le into the working
    // directory. False, with a log line, when a file could not be written;
    // true without writing anything when the table is empty.
    bool WriteBinaryDumps() const;

private:
    void Release();
    // Takes a mapped dump as the table when it checks out; otherwise releases it.
    bool AdoptDump(const void* mapping, unsigned long size, const char* name, uint32_t magic);
    bool LoadXml();

    const uint8_t* m_Block; // null when nothing is loaded
    bool m_Owned;           // built here (freed with free) rather than mapped from the pack
    uint32_t m_Size;        // bytes
};

// The one table of the game, made on first use and never destroyed.
class g_StringTable
{
public:
    static CStringTable& Instance();
};

// A text with its references expanded through the game's table.
class CLocalString
{
public:
    CLocalString() = default;
    CLocalString(const std::wstring& source);
    CLocalString(const CLocalString&) = default;
    CLocalString& operator=(const CLocalString&) = default;
    CLocalString& operator=(const std::wstring& source);

    const wchar_t* c_str() const { return m_Localized.c_str(); }

    bool operator==(const CLocalString& other) const { return m_Localized == other.m_Localized; }
    // Against the expansion of the plain text.
    bool operator==(const wchar_t* text) const;

private:
    std::wstring m_Source;
    std::wstring m_Localized;
};

bool operator==(const wchar_t* text, const CLocalString& local);

} // namespace zu::misc
