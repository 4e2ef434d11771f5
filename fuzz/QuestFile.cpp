// Feeds arbitrary bytes to the quest as properties/quest.xml, in whatever
// encoding its declaration names, and checks that what the quest writes
// reads back as it was written:
// - the quest is loaded and saved, the save is loaded and saved again, and
//   the two saves are the same bytes;
// - each level's saved state (a document of its own, as the game writes
//   it) parses, loads into a new level and saves as the same bytes again.
#include "FuzzWorkFolder.h"
#include "qe/Level.h"
#include "qe/Quest.h"
#include "zu/core/Settings.h"
#include "zu/diag/Message.h"
#include "zu/misc/XmlWriter.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using namespace zu::fuzz;

constexpr char kXml[] = "properties/quest.xml";
constexpr wchar_t kXmlWide[] = L"properties/quest.xml";

std::string ReadWholeFile(const char* path)
{
    std::string bytes;
    FILE* const file = std::fopen(path, "rb");
    Require(file != nullptr);
    char block[65536];
    for (size_t read; (read = std::fread(block, 1, sizeof(block), file)) > 0;)
        bytes.append(block, read);
    std::fclose(file);
    return bytes;
}

// The bytes the quest's Save writes over the quest file, which the next
// Load reads.
std::string SaveQuest(qe::CQuest& quest)
{
    quest.Save(kXmlWide);
    return ReadWholeFile(kXml);
}

std::string SaveState(qe::CLevel& level)
{
    zu::misc::CXmlWriter writer(true);
    {
        zu::misc::CXmlElement root(writer, "state");
        level.Save(root, true);
    }
    char* data = nullptr;
    unsigned long size = 0;
    Require(writer.GetContent(data, size));
    const std::string text(data, size);
    std::free(data);
    return text;
}

void CheckState(qe::CLevel& level)
{
    const std::string state = SaveState(level);
    zu::core::CSettings parsed;
    Require(parsed.LoadXmlString(state));
    const boost::intrusive_ptr<qe::CLevel> restored(new qe::CLevel());
    restored->Load(parsed.GetFirstChild().GetFirstChildRef(), true);
    Require(SaveState(*restored) == state);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    SetUpPropertiesWorkFolder(argc, argv, "questfile");
    zu::diag::message::Supress(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    InWorkFolder inside;
    WriteFile(kXml, data, size);

    qe::CQuest quest;
    quest.Load();
    const std::string first = SaveQuest(quest);
    qe::CQuest again;
    again.Load();
    Require(again.EnumLevels() == quest.EnumLevels());
    Require(SaveQuest(again) == first);

    for (auto it = quest.GetLevels(); !it.IsEnd(); it.Next())
        CheckState(*it.Get());
    return 0;
}
