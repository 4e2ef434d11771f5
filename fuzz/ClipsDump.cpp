// Feeds arbitrary bytes to the clip declarations, twice:
// - as the dump properties/clips.bindump, checked in a heap block of exactly
//   its size (the address sanitizer sees any read past its end), then loaded
//   the way the game does (through the game pack's loose-file fallback); one
//   of another version leaves the loader without clips;
// - as properties/clips.xml, built into a block.
//
// Checks: a block the check accepts can be walked record by record and every
// clip found by its id; the loader uses a dump exactly when the check accepts
// it, and then every string in its block carries a hash (a comparison never
// writes into the block); what the XML builds passes the dump check, is
// written as the dump and loads again as the same bytes.
#include "FuzzWorkFolder.h"
#include "zu/diag/Message.h"
#include "zu/misc/animation/ClipsLoader.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

using namespace zu::fuzz;
using zu::misc::anim::CClipsLoader;
using Head = CClipsLoader::SingleStorageHead;
using ClipObjectBase = CClipsLoader::ClipObjectBase;

constexpr char kDump[] = "properties/clips.bindump";
constexpr char kXml[] = "properties/clips.xml";

unsigned long g_Checksum = 0;

// Reads a string to its end; clears hashed when its hash is not stored.
void Touch(const zu::BasicString& text, bool& hashed)
{
    g_Checksum += std::strlen(static_cast<const char*>(text.RawData()));
    if (text.m_Hash == 0)
        hashed = false;
}

// Walks every record of a checked block; false when a string has no hash.
bool Walk(const void* block)
{
    bool hashed = true;
    const Head& head = *static_cast<const Head*>(block);
    for (uint32_t i = 0; i < head.count; ++i) {
        const auto* clip = reinterpret_cast<const CClipsLoader::Clip*>(static_cast<const uint8_t*>(block) +
                                                                         head.GetTags()[i].offset);
        Touch(clip->id, hashed);
        for (const ClipObjectBase* object = clip->GetFirstObject(); object; object = object->GetNext()) {
            Touch(object->id, hashed);
            Touch(object->pathId, hashed);
            g_Checksum += object->GetPayloadSize();
            for (unsigned k = 0; k < object->keyPointCount; ++k)
                g_Checksum += static_cast<unsigned long>(object->GetKeyPoints()[k].time);
            for (unsigned s = 0; s < object->soundPointCount; ++s)
                Touch(object->GetSoundPoints()[s].soundId, hashed);
            const void* payload = object->GetPayload();
            switch (object->type) {
            case CClipsLoader::ObjectTypePath: {
                const auto* path = static_cast<const CClipsLoader::PathObject*>(payload);
                for (unsigned p = 0; p < path->pointCount; ++p)
                    g_Checksum += path->GetPoints()[p].a.x > 0;
                break;
            }
            case CClipsLoader::ObjectTypeImage:
                Touch(static_cast<const CClipsLoader::ImageObject*>(payload)->textureId, hashed);
                break;
            case CClipsLoader::ObjectTypeParticle:
                Touch(static_cast<const CClipsLoader::ParticleObject*>(payload)->particleId, hashed);
                break;
            case CClipsLoader::ObjectTypeClip:
                Touch(static_cast<const CClipsLoader::NestedClipObject*>(payload)->clipId, hashed);
                break;
            case CClipsLoader::ObjectTypeText: {
                const auto* text = static_cast<const CClipsLoader::TextObject*>(payload);
                Touch(text->fontId, hashed);
                Touch(text->backImageId, hashed);
                Touch(text->textId, hashed);
                break;
            }
            default:
                Require(false); // the check lets no other type through
            }
        }
    }
    return hashed;
}

// Every tag's clip is found by its id.
void FindAll(const CClipsLoader& loader)
{
    const uint8_t* block = static_cast<const uint8_t*>(loader.GetStorage());
    const Head& head = *reinterpret_cast<const Head*>(block);
    for (uint32_t i = 0; i < head.count; ++i) {
        const CClipsLoader::Id id(head.GetTags()[i].id.c_str());
        Require(loader.FindById(id) == reinterpret_cast<const CClipsLoader::Clip*>(block + head.GetTags()[i].offset));
    }
}

std::string StorageBytes(const CClipsLoader& loader)
{
    return std::string(static_cast<const char*>(loader.GetStorage()), loader.GetStorageSize());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    SetUpPropertiesWorkFolder(argc, argv, "clips");
    zu::diag::message::Supress(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The dump check on exactly the input's bytes, aligned as a mapping is.
    const std::unique_ptr<unsigned char[]> block = CopyOfInput(data, size);
    const bool accepted = CClipsLoader::IsValidDump(block.get(), size);
    if (accepted)
        Walk(block.get());

    InWorkFolder inside;
    // As the dump, with no XML behind it.
    std::remove(kXml);
    WriteFile(kDump, data, size);
    {
        CClipsLoader loader;
        Require(loader.LoadClips());
        // An empty file cannot be mapped, so it counts as no dump at all.
        uint32_t magic = 0;
        if (size >= sizeof(magic))
            std::memcpy(&magic, data, sizeof(magic));
        if (size != 0 && magic != CClipsLoader::kMagic) {
            // Another version: no clips, and no XML in its place.
            Require(loader.GetStorage() == nullptr && !loader.IsBuilt());
        } else {
            Require(loader.IsBuilt() == !accepted);
            Require(Walk(loader.GetStorage()));
            FindAll(loader);
        }
    }

    // As the XML.
    std::remove(kDump);
    WriteFile(kXml, data, size);
    std::string built;
    {
        CClipsLoader loader;
        Require(loader.LoadClips() && loader.IsBuilt());
        Require(CClipsLoader::IsValidDump(loader.GetStorage(), loader.GetStorageSize()));
        Require(Walk(loader.GetStorage()));
        FindAll(loader);
        Require(loader.WriteBinaryDump());
        built = StorageBytes(loader);
    }
    CClipsLoader reloaded;
    Require(reloaded.LoadClips() && !reloaded.IsBuilt());
    Require(StorageBytes(reloaded) == built);
    return 0;
}
