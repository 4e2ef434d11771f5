// The program's dump mode on a copy of the demo game, run as a player's
// machine runs it: `zugame --create-dumps` in the game's folder (which is
// also the resources folder). Every declaration file of the demo gets its
// dump; a start from the dumps reads each of them, finds nothing left to
// write, needs none of the XML, and gives the game the same data the XML
// gives. This program starts the game only on the copy: the game pack is
// one per process.
#include "qe/Level.h"
#include "qe/QuestData.h"
#include "qe/QuestTestSupport.h"
#include "support/DemoGameFixture.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/VirtualScreen.h"
#include "support/WorkingDirectory.h"
#include "zu/core/FontManager.h"
#include "zu/core/Settings.h"
#include "zu/core/TextureDeclarationsLoader.h"
#include "zu/graphics/ParticlesLoader.h"
#include "zu/misc/StringTable.h"
#include "zu/misc/animation/ClipsLoader.h"
#include "zu/sound/SoundDeclarationsLoader.h"

#include <gtest/gtest.h>
#include <boost/intrusive_ptr.hpp>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace zu::test {
namespace {

namespace fs = std::filesystem;

// A dump, the declaration file it is made from, and the check that its
// bytes are a dump the engine accepts.
struct Dump
{
    std::string path;
    std::string source;
    std::function<bool(const std::string& bytes)> accepted;
};

bool Always(const std::string&)
{
    return true;
}

// Every dump the full dump mode must write for the demo, derived from the
// declaration files the demo has, so that a kind the demo gains is checked
// too. Paths are relative to the game's folder; the string-table dumps go
// to the working folder, the fonts' beside their property files.
std::vector<Dump> ExpectedDumps(const std::string& game)
{
    const std::vector<Dump> kinds = {
        {"properties/resources.bindump", "properties/resources.xml",
         [](const std::string& bytes) {
             const char* reason = nullptr;
             return zu::core::CTextureDeclarationsLoader::IsValidDump(bytes.data(), bytes.size(), reason);
         }},
        {"properties/sounds.bindump", "properties/sounds.xml",
         [](const std::string& bytes) {
             return zu::sound::CSoundDeclarationsLoader::IsValidDump(bytes.data(), bytes.size());
         }},
        {"properties/clips.bindump", "properties/clips.xml",
         [](const std::string& bytes) {
             return zu::misc::anim::CClipsLoader::IsValidDump(bytes.data(), bytes.size());
         }},
        {"properties/particles.bindump", "properties/particle.xml",
         [](const std::string& bytes) {
             return zu::graphics::CParticlesLoader::IsValidDump(bytes.data(), bytes.size());
         }},
        {"strings.xml.bin_utf32le", "properties/strings.xml",
         [](const std::string& bytes) {
             return zu::misc::IsValidStringBlock(bytes.data(), bytes.size(), zu::misc::kStringTableMagicUtf32);
         }},
        // Written for other tools only; the engine never reads it back.
        {"strings.xml.bin_utf16le", "properties/strings.xml", Always},
        {"properties/quest.bindump", "properties/quest.xml", Always},
    };
    std::vector<Dump> dumps;
    for (const Dump& kind : kinds)
        if (fs::exists(game + "/" + kind.source))
            dumps.push_back(kind);
    const std::string fonts = ReadFile(game + "/properties/fonts.xml");
    const std::regex file("<font\\b[^>]*\\bfile=[\"']([^\"']+)[\"']");
    for (std::sregex_iterator match(fonts.begin(), fonts.end(), file), end; match != end; ++match)
        dumps.push_back({(*match)[1].str() + ".bindump", (*match)[1].str(), Always});
    return dumps;
}

// Where the copy keeps the texture declarations once the dumps are made.
constexpr const char* kTexturesXml = "xml/resources.xml";

class DemoDumpsTest : public DemoGameFixture
{
protected:
    // The copy and its dumps are made once: the program is started twice
    // per dump run (the dump mode, then a start from its dumps).
    static void SetUpTestSuite()
    {
        s_Game = std::make_unique<TempDir>();
        fs::copy(ZU_DEMO_FOLDER, s_Game->Path(), fs::copy_options::recursive);
        s_FirstRun = std::make_unique<DumpRun>(RunDumpMode(s_Game->Path()));
        // The string table reads its dump from properties/, where the dump
        // mode does not put it: a game that ships the dump moves it there.
        std::error_code ignored;
        fs::rename(s_Game->File("strings.xml.bin_utf32le"), s_Game->File("properties/strings.xml.bin_utf32le"),
                   ignored);
        // A game that ships its dumps needs no declaration XML beside them.
        // The texture catalogue's is kept aside for the comparison below.
        for (const Dump& dump : ExpectedDumps(ZU_DEMO_FOLDER))
            fs::remove(s_Game->File(dump.source), ignored);
        fs::create_directories(s_Game->File("xml"));
        fs::copy_file(ZU_DEMO_FOLDER "/properties/resources.xml", s_Game->File(kTexturesXml));
    }
    static void TearDownTestSuite()
    {
        s_FirstRun.reset();
        s_Game.reset();
    }

    struct DumpRun
    {
        int status = -1;
        std::string log;
    };

    // zugame --create-dumps in the game's folder, with per-user data of its own.
    static DumpRun RunDumpMode(const std::string& game)
    {
        const TempDir data;
        DumpRun run;
        {
            const WorkingDirectory inGame(game);
            // The program is no test program: it takes the sanitizer setting of TestMain.cpp from here.
            const char* const inherited = std::getenv("ASAN_OPTIONS");
            run.status = RunProgram({ZU_GAME_PROGRAM, "--create-dumps"},
                                    {"ZU_RESOURCES=" + game, "XDG_DATA_HOME=" + data.Path(), "LANGUAGE=en",
                                     std::string("ASAN_OPTIONS=") + (inherited != nullptr ? inherited : "") +
                                         ":intercept_tls_get_addr=0"});
        }
        run.log = ReadFile(data.File("Zu/Demo/log.zulog"));
        return run;
    }

    static std::unique_ptr<TempDir> s_Game;
    static std::unique_ptr<DumpRun> s_FirstRun;
};

std::unique_ptr<TempDir> DemoDumpsTest::s_Game;
std::unique_ptr<DemoDumpsTest::DumpRun> DemoDumpsTest::s_FirstRun;

TEST_F(DemoDumpsTest, CreateDumpsWritesADumpOfEveryDeclarationFileOfTheDemo)
{
    const DumpRun& run = *s_FirstRun;
    ASSERT_EQ(run.status, 0) << run.log;
    EXPECT_TRUE(zu::test::ErrorLines(run.log).empty())
        << ::testing::PrintToString(zu::test::ErrorLines(run.log));

    const std::vector<Dump> dumps = ExpectedDumps(ZU_DEMO_FOLDER);
    // resources, sounds, clips, particles, two string tables, the quest and the two fonts.
    EXPECT_GE(dumps.size(), 9u);
    for (const Dump& dump : dumps) {
        // The string table's own dump has been moved to where the engine reads it.
        const std::string path = dump.path == "strings.xml.bin_utf32le" ? "properties/" + dump.path : dump.path;
        const std::string bytes = ReadFile(s_Game->File(path));
        EXPECT_FALSE(bytes.empty()) << dump.path << " missing";
        EXPECT_TRUE(bytes.empty() || dump.accepted(bytes)) << dump.path << " is no dump the engine accepts";
    }
}

TEST_F(DemoDumpsTest, AStartFromTheDumpsReadsEveryDumpAndHasNothingLeftToWrite)
{
    const DumpRun run = RunDumpMode(s_Game->Path());
    ASSERT_EQ(run.status, 0) << run.log;
    EXPECT_TRUE(zu::test::ErrorLines(run.log).empty())
        << ::testing::PrintToString(zu::test::ErrorLines(run.log));
    for (const char* what : {"texture declarations", "sound declarations", "clips", "particles", "the quest data"})
        EXPECT_NE(run.log.find(std::string("dump of ") + what + " not written: the start-up read it from its dump"),
                  std::string::npos)
            << what << "\n"
            << run.log;
}

TEST_F(DemoDumpsTest, ADumpThatCannotBeWrittenEndsTheProgramWithAFailureStatus)
{
    const TempDir game;
    fs::copy(ZU_DEMO_FOLDER, game.Path(), fs::copy_options::recursive);
    // A folder where the quest dump goes: the file cannot replace it.
    fs::create_directories(game.File("properties/quest.bindump"));
    const DumpRun run = RunDumpMode(game.Path());
    EXPECT_EQ(run.status, 1) << run.log;
    EXPECT_NE(run.log.find("dump of the quest data could not be written"), std::string::npos) << run.log;
    EXPECT_TRUE(fs::exists(game.File("properties/clips.bindump")));
}

TEST_F(DemoDumpsTest, TheGameStartedFromTheDumpsReachesTheMenuWithTheDataOfTheXml)
{
    ASSERT_NO_FATAL_FAILURE(Start(s_Game->Path()));
    ASSERT_TRUE(RunUntil("demo: menu shown", kFramesToTheMenu)) << Log();
    EXPECT_TRUE(boxes.Texts().empty()) << ::testing::PrintToString(boxes.Texts());
    // A first start: no saves yet, which is no error.
    EXPECT_TRUE(zu::test::ErrorLines(Log()).empty()) << ::testing::PrintToString(zu::test::ErrorLines(Log()));

    // Everything came from its dump (the copy has no declaration XML left)...
    EXPECT_FALSE(zu::misc::anim::g_ClipsLoader::Instance()->IsBuilt());
    EXPECT_FALSE(zu::graphics::g_ParticlesLoader::Instance()->IsBuilt());
    EXPECT_FALSE(qe::g_QuestData::Instance().IsBuilt());
    const auto& fonts = zu::core::g_FontManager::Instance().GetPropertiesFiles();
    EXPECT_FALSE(fonts.empty());
    for (const auto& [path, file] : fonts)
        EXPECT_EQ(file.built, 0u) << path;
    EXPECT_STREQ(zu::misc::g_StringTable::Instance().GetString(12), L"Play");

    // ... and holds what the XML holds: the texture catalogue byte for byte,
    // the level as it saves, but for the scenes' group ids, which the quest
    // dump's format does not carry (nor objects' user data and editor flags,
    // which the demo leaves empty).
    const zu::core::CTextureDeclarationsLoader& mapped = zu::core::g_TextureDeclarationsLoader::Instance();
    zu::core::CTextureDeclarationsLoader fromXml;
    ASSERT_TRUE(fromXml.LoadTexDescFromXML(kTexturesXml));
    ASSERT_EQ(mapped.GetSize(), fromXml.GetSize());
    EXPECT_EQ(std::memcmp(mapped.GetData(), fromXml.GetData(), mapped.GetSize()), 0);

    const boost::intrusive_ptr<qe::CLevel> fromDump(qe::g_QuestData::Instance().CreateLevel("level1"));
    ASSERT_NE(fromDump, nullptr);
    zu::core::CSettings quest;
    ASSERT_TRUE(quest.LoadXmlString(ReadFile(ZU_DEMO_FOLDER "/properties/quest.xml")));
    const boost::intrusive_ptr<qe::CLevel> built(new qe::CLevel());
    built->Load(&quest.GetChildByAttribute("level", "id", "level1", true), false);
    const std::string saved = qe::test::SavedText([&](zu::misc::CXmlElement& root) { fromDump->Save(root, false); });
    EXPECT_NE(saved.find("l1_cabinet"), std::string::npos) << saved;
    const std::string savedFromXml =
        qe::test::SavedText([&](zu::misc::CXmlElement& root) { built->Save(root, false); });
    EXPECT_NE(savedFromXml.find("group_id=\"level1\""), std::string::npos);
    EXPECT_EQ(saved, std::regex_replace(savedFromXml, std::regex("group_id=\"[^\"]*\""), "group_id=\"\""));
}

} // namespace
} // namespace zu::test
