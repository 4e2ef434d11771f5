// Feeds arbitrary bytes to the profile manager as saves.xml with its
// checksum file. The first byte chooses the checksum: the one that matches
// (so the reader is reached), a text taken from the input, or no file.
// A file the manager refuses must be kept aside whole, never overwritten;
// one it accepts must load only profiles whose GUIDs may name files, and
// saving and loading again must give the same file.
#include "FuzzWorkFolder.h"
#include "game/ProfileManager.h"
#include "zu/misc/FileUtils.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using namespace zu::fuzz;

const char kFolder[] = "saves";

std::string ReadAll(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string LoadAndSave(game::CProfileManager& manager)
{
    manager.SetSavesFolder(L"saves");
    manager.Load();
    Require(!manager.GetCorruptFlag());
    Require(manager.Save());
    return ReadAll("saves/saves.xml");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    SetUpWorkFolder(argc, argv, "saves");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    InWorkFolder inside;
    std::filesystem::remove_all(kFolder);
    std::filesystem::create_directory(kFolder);

    const uint8_t mode = data[0] % 3;
    const uint8_t* saves = data + 1;
    size_t savesSize = size - 1;
    if (mode == 1) {
        // The checksum text runs to the first NUL byte.
        const uint8_t* nul = static_cast<const uint8_t*>(std::memchr(saves, 0, savesSize));
        const size_t textSize = nul ? static_cast<size_t>(nul - saves) : savesSize;
        WriteFile("saves/saves.xml.crc", saves, textSize);
        saves += nul ? textSize + 1 : textSize;
        savesSize -= nul ? textSize + 1 : textSize;
    }
    WriteFile("saves/saves.xml", saves, savesSize);
    if (mode == 0) {
        const std::string checksum = std::to_string(static_cast<int>(zu::misc::CalcFileCRC(L"saves/saves.xml")));
        WriteFile("saves/saves.xml.crc", reinterpret_cast<const uint8_t*>(checksum.data()), checksum.size());
    }

    game::CProfileManager manager;
    manager.SetSavesFolder(L"saves");
    manager.Load();
    if (manager.GetCorruptFlag()) {
        Require(manager.EnumProfiles() == 0 && !manager.GetCurrentProfile());
        Require(!std::filesystem::exists("saves/saves.xml"));
        Require(ReadAll("saves/saves-damaged-1.xml") == std::string(saves, saves + savesSize));
        return 0;
    }
    for (unsigned int i = 0; i < manager.EnumProfiles(); ++i)
        Require(game::IsCanonicalGUID(manager.GetProfile(i)->GetGUID()));
    Require(manager.Save());

    // What one save wrote, the next load and save must give back unchanged.
    game::CProfileManager second;
    const std::string written = LoadAndSave(second);
    Require(second.EnumProfiles() == manager.EnumProfiles());
    game::CProfileManager third;
    Require(LoadAndSave(third) == written);
    return 0;
}
