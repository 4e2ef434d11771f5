// Feeds arbitrary bytes to the game pack. Each input is checked twice:
// in a heap block of exactly its size, where the address sanitizer sees any
// read past its end, every record of a pack that passes the check is looked
// up and read whole; then written as game.pack into a work folder and mapped
// by CGamePack the way the engine does, followed by a few lookups and searches.
#include "zu/misc/GamePack.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <fcntl.h>
#include <unistd.h>

namespace {

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

unsigned g_Checksum = 0;

void Touch(const void* data, unsigned long size)
{
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    for (unsigned long i = 0; i < size; ++i)
        g_Checksum += bytes[i];
}

void TouchName(void* user, const char* name)
{
    Touch(name, std::strlen(name));
    ++*static_cast<unsigned long*>(user);
}

// The directory of a checked pack must answer for every record it holds.
void WalkCheckedPack(const unsigned char* bytes)
{
    const auto* header = reinterpret_cast<const zu::CGamePack::FileHeader*>(bytes);
    const zu::CGamePack::RecordHeader* begin = zu::FirstRecord(header);
    const zu::CGamePack::RecordHeader* end = begin + header->count;
    for (const zu::CGamePack::RecordHeader* record = begin; record != end; ++record) {
        Require(zu::FindFileInRange(record->name.c_str(), begin, end) == record);
        Touch(bytes + record->offset - sizeof(uint32_t), record->size + sizeof(uint32_t));

        const zu::CGamePack::RecordHeader* first = nullptr;
        const zu::CGamePack::RecordHeader* last = nullptr;
        unsigned long called = 0;
        const unsigned long found = zu::FindFiles(header, record->name.c_str(), TouchName, &called, &first, &last);
        Require(found >= 1 && found == called && first == record && last == first + found);
    }
}

void LookUp(const zu::CGamePack& pack, const char* path)
{
    unsigned long size = 0;
    if (const void* data = pack.ReadOnlyMemMap(path, &size)) {
        Touch(data, size);
        Require(pack.ReadOnlyMemMapSize(data) == size);
        pack.ReadOnlyMemUnmap(data);
    }
    pack.Access(path);
    pack.IsLocalized(path);
    pack.GetFileOffset(path, nullptr);
}

// Searches and lookups of names that a pack may hold; checkedPack is the
// input's heap copy when it is a valid pack.
void RunLookups(const zu::CGamePack& pack, const unsigned char* checkedPack)
{
    unsigned long names = 0;
    pack.SearchForFilesBeginWith("", TouchName, &names);
    pack.SearchForFilesBeginWith("scripts/", TouchName, &names);
    pack.SearchForFilesBeginWith("!langs/", TouchName, &names);
    LookUp(pack, "a.txt");
    LookUp(pack, "scripts/main.lua");
    LookUp(pack, "ui/a.png");
    LookUp(pack, "game.pack");
    const auto* header = reinterpret_cast<const zu::CGamePack::FileHeader*>(checkedPack);
    if (header && header->count > 0)
        LookUp(pack, zu::FirstRecord(header)->name.c_str());
}

// The engine opens game.pack in the working directory, but libFuzzer reads and
// writes its corpus relative to the one it was started in, so each input
// enters the work folder and leaves it again.
int g_StartFolder = -1;
int g_WorkFolder = -1;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // A work folder of this process beside the program, inside the build folder.
    std::error_code ignored;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ignored);
    static const std::filesystem::path work =
        program.parent_path() / ("GamePack-work-" + std::to_string(getpid()));
    std::filesystem::create_directories(work, ignored);
    g_StartFolder = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    g_WorkFolder = open(work.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    Require(g_StartFolder >= 0 && g_WorkFolder >= 0);
    std::atexit([] {
        std::error_code ignoredAtExit;
        std::filesystem::remove_all(work, ignoredAtExit);
    });
    setenv("LANGUAGE", "de", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::unique_ptr<unsigned char[]> copy(new unsigned char[size ? size : 1]);
    if (size)
        std::memcpy(copy.get(), data, size);
    const bool valid = zu::IsValidGamePack(copy.get(), size);
    if (valid)
        WalkCheckedPack(copy.get());

    Require(fchdir(g_WorkFolder) == 0);
    // A new file each time: truncating the old one makes the file system
    // write it back at close, which would slow every run down to disk speed.
    std::remove(zu::g_FileName);
    FILE* file = std::fopen(zu::g_FileName, "wb");
    Require(file && std::fwrite(data, 1, size, file) == size && std::fclose(file) == 0);

    {
        const zu::CGamePack pack;
        Require(pack.IsGamePackPresent() == valid);
        RunLookups(pack, valid ? copy.get() : nullptr);
    }
    Require(fchdir(g_StartFolder) == 0);
    return 0;
}
