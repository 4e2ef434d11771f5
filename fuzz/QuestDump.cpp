// Feeds arbitrary bytes to the quest data, twice:
// - as the dump properties/quest.bindump, checked in a heap block of exactly
//   its size (the address sanitizer sees any read past its end), then loaded
//   the way the game does (through the game pack's loose-file fallback);
//   one of another version leaves no image;
// - as properties/quest.xml, compiled into an image.
//
// Checks: the quest data uses a dump exactly when the check accepts it, and
// every level of an image it holds is found by its id and built; what the
// XML compiles passes the dump check, is written as the dump and maps again
// as the same bytes.
#include "FuzzWorkFolder.h"
#include "qe/Level.h"
#include "qe/QuestData.h"
#include "zu/diag/Message.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

using namespace zu::fuzz;
using qe::CQuestData;

constexpr char kDump[] = "properties/quest.bindump";
constexpr char kXml[] = "properties/quest.xml";

// Builds every level of a held image by its id.
void BuildAll(const CQuestData& data)
{
    const uint8_t* const image = data.GetImage();
    const uint8_t* const end = image + data.GetImageLength();
    for (const uint8_t* at = image + sizeof(CQuestData::kMagic); at < end;) {
        const auto* level = reinterpret_cast<const CQuestData::Level*>(at);
        const boost::intrusive_ptr<qe::CLevel> built(data.CreateLevel(level->id.c_str()));
        Require(built != nullptr);
        at += level->totalSize;
    }
}

std::string ImageBytes(const CQuestData& data)
{
    return std::string(reinterpret_cast<const char*>(data.GetImage()), data.GetImageLength());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    SetUpPropertiesWorkFolder(argc, argv, "quest");
    zu::diag::message::Supress(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The check on exactly the input's bytes, aligned as a mapping is.
    const std::unique_ptr<unsigned char[]> block = CopyOfInput(data, size);
    const bool accepted = CQuestData::FindImageFault(block.get(), size) == nullptr;

    InWorkFolder inside;
    // As the dump, with no XML behind it.
    std::remove(kXml);
    WriteFile(kDump, data, size);
    {
        CQuestData quest;
        quest.Load();
        uint32_t magic = 0;
        if (size >= sizeof(magic))
            std::memcpy(&magic, data, sizeof(magic));
        if (size >= sizeof(magic) && magic != CQuestData::kMagic) {
            // Another version: no image, and no XML in its place.
            Require(quest.GetImage() == nullptr);
        } else {
            // An empty file is no dump; one shorter than the magic is damaged.
            Require(quest.IsBuilt() == (size < sizeof(magic) || !accepted));
            Require(quest.GetImage() != nullptr);
            BuildAll(quest);
        }
    }

    // As the XML.
    std::remove(kDump);
    WriteFile(kXml, data, size);
    std::string built;
    {
        CQuestData quest;
        quest.Load();
        // A text too long for its field abandons the compile.
        if (!quest.GetImage())
            return 0;
        Require(quest.IsBuilt());
        Require(CQuestData::FindImageFault(quest.GetImage(), quest.GetImageLength()) == nullptr);
        BuildAll(quest);
        Require(quest.WriteBinaryDump());
        built = ImageBytes(quest);
    }
    CQuestData reloaded;
    reloaded.Load();
    Require(!reloaded.IsBuilt() && ImageBytes(reloaded) == built);
    return 0;
}
