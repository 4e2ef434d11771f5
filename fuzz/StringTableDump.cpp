// Feeds arbitrary bytes to the string table as its dump file and loads it the
// way the game does (through the game pack's loose-file fallback). The first
// byte picks the file: even for properties/strings.bindump, odd for
// properties/strings.xml.bin_utf32le; the rest is the file.
//
// Checks: the loader never reads outside the dump (the sanitizers watch every
// lookup, each text is read to its end), it accepts exactly the blocks the
// check accepts, and a dump the engine writes from an accepted table is
// accepted again and gives the same texts.
#include "FuzzWorkFolder.h"
#include "zu/diag/Message.h"
#include "zu/misc/StringTable.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace zu::fuzz;

constexpr char kDump[] = "properties/strings.bindump";
constexpr char kUtf32Dump[] = "properties/strings.xml.bin_utf32le";
// Ids looked up per input, taken from the entries the input claims to have.
constexpr size_t kLookups = 64;

std::vector<int32_t> ClaimedIds(const uint8_t* data, size_t size)
{
    std::vector<int32_t> ids = {0, 1, -1};
    for (size_t at = 8; at + 4 <= size && ids.size() < kLookups; at += 8) {
        int32_t id;
        std::memcpy(&id, data + at, sizeof(id));
        ids.push_back(id);
    }
    return ids;
}

std::wstring Lookup(const zu::misc::CStringTable& table, int32_t id)
{
    // Reading the whole text lets the sanitizers see a missing terminator.
    return std::wstring(table.GetString(id));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    SetUpPropertiesWorkFolder(argc, argv, "strings");
    {
        InWorkFolder inside;
        // The fallback every refused dump leads to.
        const char xml[] = "<?xml version=\"1.0\"?><strings><s id='1'>xml</s></strings>";
        WriteFile("properties/strings.xml", reinterpret_cast<const uint8_t*>(xml), sizeof(xml) - 1);
    }
    zu::diag::message::Supress(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    InWorkFolder inside;
    const bool bindump = data[0] % 2 == 0;
    const char* path = bindump ? kDump : kUtf32Dump;
    const uint32_t magic = bindump ? zu::misc::kStringTableDumpMagic : zu::misc::kStringTableMagicUtf32;
    std::remove(kDump);
    std::remove(kUtf32Dump);
    WriteFile(path, data + 1, size - 1);

    zu::misc::CStringTable table;
    table.Load();
    const std::vector<int32_t> ids = ClaimedIds(data + 1, size - 1);
    std::vector<std::wstring> texts;
    for (const int32_t id : ids)
        texts.push_back(Lookup(table, id));
    table.FormatByStringsID(std::wstring(L"$1 $$ $0$4294967296 $"));

    // An aligned copy, as a mapping is.
    std::vector<uint32_t> aligned((size - 1 + 3) / 4 + 1);
    std::memcpy(aligned.data(), data + 1, size - 1);
    const bool accepted = size > 1 && zu::misc::IsValidStringBlock(aligned.data(), size - 1, magic);
    if (!accepted) {
        // Refused: the XML is the table.
        Require(Lookup(table, 1) == L"xml");
        return 0;
    }

    // What the engine writes from an accepted dump loads again, with the same texts.
    Require(table.WriteBinaryDumps());
    std::remove(kDump);
    Require(std::rename("strings.xml.bin_utf32le", kUtf32Dump) == 0);
    zu::misc::CStringTable reloaded;
    reloaded.Load();
    for (size_t i = 0; i < ids.size(); ++i)
        Require(Lookup(reloaded, ids[i]) == texts[i]);
    return 0;
}
