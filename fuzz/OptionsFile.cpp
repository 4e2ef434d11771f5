// Feeds arbitrary bytes to the options store as options.xml. Whatever the
// file holds, every volume read must be a finite number (the mixer takes
// them), and once saved, loading and saving again must give the same file.
#include "FuzzWorkFolder.h"
#include "game/AudioLink.h"
#include "game/GameOptions.h"
#include "game/TrackManager.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using namespace zu::fuzz;

// The volumes go nowhere: only loading and saving are under test.
class SilentAudio final : public game::CAudioLink
{
public:
    uint32_t Play(const char*, float, float, int, int, float) override { return 0; }
    bool Stop(uint32_t, float) override { return false; }
    bool Stop(const char*, float) override { return false; }
    bool SetVolume(uint32_t, float, float, float) override { return false; }
    bool IsSound(uint32_t) const override { return false; }
    float GetVolume(const char*) const override { return 0.0f; }
    double GetLength(const char*) const override { return 0.0; }
    void SetGroupVolume(const char*, float) override {}
    void SetVideoVolume(float) override {}
};

std::string ReadAll(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string LoadAndSave()
{
    static SilentAudio audio;
    static game::CTrackManager tracks(audio);
    game::CGameOptions options(audio, tracks);
    options.SetSavesFolder(L"saves");
    options.Load();
    options.Save();
    return ReadAll("saves/options.xml");
}

bool HoldsValue(const std::string& file, const char* value)
{
    return file.find(std::string("value=\"") + value + "\"") != std::string::npos;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    SetUpWorkFolder(argc, argv, "options");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    InWorkFolder inside;
    std::filesystem::remove_all("saves");
    std::filesystem::create_directory("saves");
    WriteFile("saves/options.xml", data, size);

    const std::string once = LoadAndSave();
    for (const char* notFinite : {"nan", "-nan", "inf", "-inf"})
        Require(!HoldsValue(once, notFinite));
    Require(LoadAndSave() == once);
    return 0;
}
