// Feeds arbitrary bytes to the texture declarations: as a dump, checked in a
// heap block of exactly its size (where the address sanitizer sees any read
// past its end) and, when it passes, every texture looked up and its records
// read; and as properties/resources.xml in a work folder, built into a block
// that must pass the dump's own check.
#include "zu/core/TextureDeclarationsLoader.h"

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

using zu::core::CTextureDeclarationsLoader;
typedef CTextureDeclarationsLoader::SingleStorageHead Head;
typedef CTextureDeclarationsLoader::TextureDesc TextureDesc;
typedef CTextureDeclarationsLoader::SurfaceDesc SurfaceDesc;
typedef CTextureDeclarationsLoader::GroupDesc GroupDesc;

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

unsigned long g_Checksum = 0;

void ReadCatalogue(const void* data, size_t size)
{
    const char* reason = "";
    if (!CTextureDeclarationsLoader::IsValidDump(data, size, reason))
        return;
    const Head& head = *static_cast<const Head*>(data);
    for (uint32_t i = 0; i < head.textureCount; ++i) {
        const auto& tag = head.Tags()[i];
        Require(head.FindTextureById(tag.id) != nullptr);
        const TextureDesc& descriptor = *head.At<TextureDesc>(tag.descOffset);
        g_Checksum += std::strlen(descriptor.id.c_str()) + descriptor.frameCount + descriptor.sequenceLength;
        for (unsigned k = 0; k < descriptor.uvCount; ++k)
            g_Checksum += descriptor.UVRects()[k].u2 > 0.5f;
        if (descriptor.surfaceOffset != 0)
            g_Checksum += std::strlen(head.At<SurfaceDesc>(descriptor.surfaceOffset)->path.c_str());
        if (descriptor.groupOffset != 0)
            g_Checksum += head.At<GroupDesc>(descriptor.groupOffset)->flags;
    }
}

void EnterWorkFolder()
{
    static const std::string folder = [] {
        const std::string path =
            (std::filesystem::temp_directory_path() / ("zu-fuzz-textures-" + std::to_string(getpid()))).string();
        std::filesystem::create_directories(path + "/properties");
        Require(chdir(path.c_str()) == 0);
        return path;
    }();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Exactly the input's size, and aligned as a mapping would be.
    const std::unique_ptr<unsigned char[]> block(new unsigned char[size]);
    if (size != 0)
        std::memcpy(block.get(), data, size);
    ReadCatalogue(block.get(), size);

    EnterWorkFolder();
    FILE* file = std::fopen("properties/resources.xml", "wb");
    Require(file != nullptr);
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    CTextureDeclarationsLoader loader;
    if (loader.LoadTexDescFromXML("properties/resources.xml")) {
        // What the XML gives must pass the dump's own check.
        const char* reason = "";
        Require(CTextureDeclarationsLoader::IsValidDump(loader.GetData(), loader.GetSize(), reason));
        ReadCatalogue(loader.GetData(), loader.GetSize());
    }
    return 0;
}
