// Building a level of 500 objects: from the quest image (what a shipped
// game does with its mapped quest.bindump) against from the XML of the same
// level (the text parsed into settings, then the level loaded from them).
// Both build the same engine objects, so their ratio is what the dump saves.
//
// The level: five scenes, each with 80 image objects and 5 groups of 4
// image states (500 image objects in all) and 4 areas of 6 points; every
// object has a hint and two scripts, and shows a declared texture.
#include "qe/Level.h"
#include "qe/QuestData.h"
#include "support/PairTimer.h"
#include "zu/core/Settings.h"
#include "zu/core/TextureDeclarationsLoader.h"
#include "zu/core/TextureManager.h"
#include "zu/diag/Message.h"
#include "zu/misc/imagelib.h"

#include <benchmark/benchmark.h>
#include <boost/intrusive_ptr.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kScenes = 5;
constexpr int kImages = 80;
constexpr int kGroups = 5;
constexpr int kStates = 4;
constexpr int kAreas = 4;
constexpr int kPoints = 6;

std::string Image(const std::string& id, int i)
{
    return "<object type='image' id='" + id + "' object_flags='0' hint='Item " + std::to_string(i) +
           "' s1='take(self)' s2='' s3='' s4='use(self)' offset='" + std::to_string(i % 1024) + " " +
           std::to_string(i % 768) + "' angle='0' size='64 64' color='-1' image_id='item'/>";
}

std::string LevelXml()
{
    std::string xml = "<level id='bench' s1='level()' s2='start()'>";
    int count = 0;
    for (int s = 0; s < kScenes; ++s) {
        xml += "<scene id='scene" + std::to_string(s) + "' size='1024 768' offset='0 0' flags='0' script='show()'>";
        xml += "<objects>";
        for (int i = 0; i < kImages; ++i)
            xml += Image("image" + std::to_string(count), count), ++count;
        for (int g = 0; g < kGroups; ++g) {
            xml += "<group id='group" + std::to_string(g) + "' hint='Door' s1='open(self)'>";
            for (int i = 0; i < kStates; ++i)
                xml += Image("state" + std::to_string(count), count), ++count;
            xml += "</group>";
        }
        xml += "</objects><areas>";
        for (int a = 0; a < kAreas; ++a) {
            xml += "<area id='area" + std::to_string(a) + "' hint='Way out' s1='go()'>";
            for (int p = 0; p < kPoints; ++p)
                xml += "<point offset='" + std::to_string(p * 10) + " " + std::to_string(p * p) + "'/>";
            xml += "</area>";
        }
        xml += "</areas></scene>";
    }
    return xml + "</level>";
}

// The working folder with the texture the objects show, properties/quest.xml
// and its dump, mapped by the quest data.
struct Quest
{
    std::string folder;
    std::string document;
    zu::core::CTextureDeclarationsLoader textures;
    bool ready = false;

    Quest()
    {
        zu::diag::message::Supress(true);
        char pattern[] = "/tmp/zu-bench-quest-XXXXXX";
        if (mkdtemp(pattern) == nullptr)
            return;
        folder = pattern;
        std::filesystem::create_directories(folder + "/properties");
        std::filesystem::current_path(folder);
        const std::vector<unsigned int> pixels(64, 0xFF8040C0u);
        if (!zu::misc::imagelib::WriteJPEGImage(L"item.jpg", pixels.data(), 8, 8, 90))
            return;
        WriteFile("properties/resources.xml", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<resources><surfaces>"
                                              "<surface path='item.jpg' width='8' height='8'/></surfaces>"
                                              "<group id='all' flags='load_on_demand'>"
                                              "<image id='item' path='item.jpg'/></group></resources>");
        if (!textures.LoadTexDescFromXML("properties/resources.xml"))
            return;
        zu::core::g_TextureManager::Instance().CreateTextures(textures);

        document = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Quest>" + LevelXml() + "</Quest>";
        WriteFile("properties/quest.xml", document);
        qe::CQuestData& data = qe::g_QuestData::Instance();
        data.Load();
        if (!data.WriteBinaryDump())
            return;
        data.Load();
        ready = data.GetImage() != nullptr && !data.IsBuilt();
    }
    ~Quest()
    {
        if (!folder.empty())
            std::filesystem::remove_all(folder);
    }

    static void WriteFile(const char* path, const std::string& text)
    {
        if (FILE* const file = std::fopen(path, "wb")) {
            std::fwrite(text.data(), 1, text.size(), file);
            std::fclose(file);
        }
    }
};

Quest& TheQuest()
{
    static Quest quest;
    return quest;
}

void BM_LevelFromDumpAgainstXml(benchmark::State& state)
{
    Quest& quest = TheQuest();
    if (!quest.ready) {
        state.SkipWithError("the quest folder, its texture or its dump could not be made");
        return;
    }
    const qe::CQuestData& data = qe::g_QuestData::Instance();
    zu::bench::CPairTimer timer;
    for (auto _ : state) {
        unsigned scenes = 0;
        timer.TimeFirst([&] {
            const boost::intrusive_ptr<qe::CLevel> level(data.CreateLevel("bench"));
            scenes += level ? level->EnumScenes() : 0;
        });
        timer.TimeSecond([&] {
            zu::core::CSettings settings;
            settings.LoadXmlString(quest.document);
            const boost::intrusive_ptr<qe::CLevel> level(new qe::CLevel());
            level->Load(settings.GetChildRef("level", true), false);
            scenes += level->EnumScenes();
        });
        if (scenes != 2 * kScenes) {
            state.SkipWithError("a level was not built");
            return;
        }
    }
    timer.Report(state, "dump_us", "xml_us", "dump_over_xml");
}

BENCHMARK(BM_LevelFromDumpAgainstXml)->Unit(benchmark::kMillisecond);

} // namespace
