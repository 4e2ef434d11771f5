// Feeds arbitrary bytes to the sound declarations: as a dump, checked in a
// heap block of exactly its size (where the address sanitizer sees any read
// past its end) and, when it passes, read record by record; and as
// properties/sounds.xml in a work folder, parsed into a block whose records
// must be complete and terminated.
#include "FuzzWorkFolder.h"
#include "zu/sound/SoundDeclarationsLoader.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

using namespace zu::fuzz;
using zu::sound::CSoundDeclarationsLoader;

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

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    SetUpPropertiesWorkFolder(argc, argv, "sounds");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Exactly the input's size, and aligned as a mapping would be.
    const std::unique_ptr<unsigned char[]> block = CopyOfInput(data, size);
    ReadRecords(block.get(), size);

    InWorkFolder inside;
    WriteFile("properties/sounds.xml", data, size);
    CSoundDeclarationsLoader loader;
    if (loader.LoadData()) {
        // What the XML gives must pass the dump's own check.
        Require(CSoundDeclarationsLoader::IsValidDump(loader.GetData(), loader.GetSize()));
        ReadRecords(loader.GetData(), loader.GetSize());
    }
    return 0;
}
