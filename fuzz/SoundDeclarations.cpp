// Feeds arbitrary bytes to the sound declarations: as a dump, checked in a
// heap block of exactly its size (where the address sanitizer sees any read
// past its end) and, when it passes, read record by record; and as
// properties/sounds.xml in a work folder, parsed into a block whose records
// must be complete and terminated.
#include "zu/sound/SoundDeclarationsLoader.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

using zu::sound::CSoundDeclarationsLoader;

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

unsigned long g_Checksum = 0;

void ReadRecords(const void* data, size_t size)
{
    if (!CSoundDeclarationsLoader::IsValidDump(data, size))
        return;
    CSoundDeclarationsLoader::Header header;
    std::memcpy(&header, data, sizeof(header));
    const auto* records = reinterpret_cast<const CSoundDeclarationsLoader::SoundDesc*>(
        static_cast<const unsigned char*>(data) + sizeof(header));
    for (uint32_t i = 0; i < header.count; ++i) {
        g_Checksum += std::strlen(records[i].file.c_str()) + std::strlen(records[i].id.c_str()) +
                      std::strlen(records[i].group.c_str());
        g_Checksum += static_cast<unsigned long>(records[i].priority + records[i].flags);
    }
}

// The loader reads a fixed path relative to the working directory, so each
// input runs inside a folder of its own and goes back afterwards: the
// fuzzer reads its seeds and writes its corpus by relative paths too.
class InWorkFolder
{
public:
    InWorkFolder()
    {
        static const std::string folder = [] {
            const std::string path =
                (std::filesystem::temp_directory_path() / ("zu-fuzz-sounds-" + std::to_string(getpid()))).string();
            std::filesystem::create_directories(path + "/properties");
            return path;
        }();
        char start[4096];
        Require(getcwd(start, sizeof(start)) != nullptr);
        m_Start = start;
        Require(chdir(folder.c_str()) == 0);
    }
    ~InWorkFolder() { Require(chdir(m_Start.c_str()) == 0); }

private:
    std::string m_Start;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Exactly the input's size, and aligned as a mapping would be.
    const std::unique_ptr<unsigned char[]> block(new unsigned char[size]);
    if (size != 0)
        std::memcpy(block.get(), data, size);
    ReadRecords(block.get(), size);

    const InWorkFolder inside;
    FILE* file = std::fopen("properties/sounds.xml", "wb");
    Require(file != nullptr);
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    CSoundDeclarationsLoader loader;
    if (loader.LoadData()) {
        // What the XML gives must pass the dump's own check.
        Require(CSoundDeclarationsLoader::IsValidDump(loader.GetData(), loader.GetSize()));
        ReadRecords(loader.GetData(), loader.GetSize());
    }
    return 0;
}
