#include "game/mac/Program.h"

#include "platform/sys/EndWatch.h"
#include "platform/sys/MessageBox.h"
#include "support/GameAppFixture.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zu::test {
namespace {

using game::DumpMode;

bool Exists(const std::string& path)
{
    return access(path.c_str(), F_OK) == 0;
}

// Every dump the full mode writes, relative to the resources folder (the
// fixture's game declares the font "basefont" in fonts/block.xml).
const char* const kTextureDumps[] = {"properties/resources.bindump", "properties/quest.bindump"};
const char* const kOtherDumps[] = {
    "properties/sounds.bindump",   "properties/clips.bindump",      "properties/particles.bindump",
    "strings.xml.bin_utf32le",     "strings.xml.bin_utf16le",       "fonts/block.xml.bindump",
};

class ProgramTest : public GameAppFixture
{
protected:
    // A declaration of each kind beside the fixture's textures and font.
    ProgramTest()
    {
        Write("properties/sounds.xml", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<sounds>"
                                       "<sound id='click' file='sfx/click.wav'/></sounds>");
        Write("properties/clips.xml", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Clip id='still'/>");
        Write("properties/particle.xml",
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<particles><particle id='smoke'/></particles>");
        Write("properties/strings.xml",
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<strings><s id='1'>One</s></strings>");
        Write("properties/quest.xml", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<quest><level id='level_1'>"
                                      "<scene id='hall'/></level></quest>");
    }

    int Run(const std::vector<const char*>& arguments)
    {
        std::vector<const char*> argv = {"zugame"};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        const int status = game::RunProgram(Make(), int(argv.size()), argv.data());
        app.reset();
        EndRunOn();
        return status;
    }

    // The program's end goes on to the process's exit; this process runs on.
    static void EndRunOn()
    {
        ::platform::sys::EndDone();
        ::platform::sys::SetLastResort(nullptr);
    }
};

TEST(DumpModeTest, OnlyTheFirstArgumentSelectsTheMode)
{
    const struct
    {
        std::vector<const char*> argv;
        DumpMode mode;
    } cases[] = {
        {{"zugame"}, DumpMode::None},
        {{"zugame", "--create-dumps"}, DumpMode::All},
        {{"zugame", "x--create-dumpsy"}, DumpMode::All},
        {{"zugame", "--dump-textures--create-dumps"}, DumpMode::All},
        {{"zugame", "--dump-textures"}, DumpMode::Textures},
        {{"zugame", "--CREATE-DUMPS"}, DumpMode::None},
        {{"zugame", "-psn_0_1234", "--create-dumps"}, DumpMode::None},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(game::SelectDumpMode(int(entry.argv.size()), entry.argv.data()), entry.mode)
            << entry.argv.back();
}

// The text of a log written to the standard error stream, each line's time
// taken out.
std::string WithoutTimes(const std::string& text)
{
    std::istringstream lines(text);
    std::string out;
    for (std::string line; std::getline(lines, line);) {
        if (line.size() > 1 && line[0] == '[' && std::isdigit(static_cast<unsigned char>(line[1])))
            line.erase(0, line.find(']') + 1);
        out += line + '\n';
    }
    return out;
}

// Before the application exists: a normal run with no display to show it
// on ends at once with status 1 and says why on the standard error stream,
// in an error line of the log (which goes there) and in the box;
// with a display, message boxes also go to the system's box (the program's
// own sink is installed), and a driver without a screen keeps the default
// sink, which only writes the line.
TEST(ProgramStartTest, TheDisplayDecidesWhetherTheGameStartsAndWhereBoxesGo)
{
    using Variables = std::map<std::string, std::string>;
    const std::string why = "The game cannot start: no display was found (neither DISPLAY nor WAYLAND_DISPLAY is "
                            "set).\n";
    const std::string noDisplay = "[log][1]: log created\n[app][3]: " + why + "[Error]\n" + why;
    const struct
    {
        const char* name;
        Variables variables;
        std::vector<const char*> argv;
        int status;
        bool systemBoxes;
        std::string standardError;
    } rows[] = {
        {"X11", {{"DISPLAY", ":0"}}, {"zugame"}, 0, true, ""},
        {"Wayland", {{"WAYLAND_DISPLAY", "wayland-0"}}, {"zugame"}, 0, true, ""},
        {"a driver named", {{"SDL_VIDEODRIVER", "x11"}, {"DISPLAY", ":1"}}, {"zugame"}, 0, true, ""},
        {"offscreen on purpose", {{"SDL_VIDEODRIVER", "offscreen"}}, {"zugame"}, 0, false, ""},
        {"offscreen beside a display", {{"SDL_VIDEODRIVER", "offscreen"}, {"DISPLAY", ":0"}}, {"zugame"}, 0,
         false, ""},
        {"dummy on purpose", {{"SDL_VIDEODRIVER", "dummy"}}, {"zugame"}, 0, false, ""},
        {"no display", {}, {"zugame"}, game::kExitFailure, false, noDisplay},
        {"empty display names", {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", ""}}, {"zugame"},
         game::kExitFailure, false, noDisplay},
        {"no display, dump mode", {}, {"zugame", "--create-dumps"}, 0, false, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto environment = [&row](const char* name) -> const char* {
            const auto found = row.variables.find(name);
            return found == row.variables.end() ? nullptr : found->second.c_str();
        };
        testing::internal::CaptureStderr();
        EXPECT_EQ(game::PrepareProgram(int(row.argv.size()), row.argv.data(), environment), row.status);
        EXPECT_EQ(WithoutTimes(testing::internal::GetCapturedStderr()), row.standardError);
        // What PrepareProgram installed; the default sink is empty.
        EXPECT_EQ(bool(::platform::sys::SetMessageBoxSink(nullptr)), row.systemBoxes);
    }
}

// Only "--message-box <parent process id> <caption> <text>" makes the
// program the copy that shows one box (the end-to-end tests show and close
// such boxes); every other start goes on to the game.
TEST(ProgramStartTest, OnlyTheMessageBoxArgumentsMakeACopyThatShowsABox)
{
    const std::vector<std::vector<const char*>> others = {
        {"zugame"},
        {"zugame", "--create-dumps"},
        {"zugame", "--message-box"},
        {"zugame", "--message-box", "Error"},
        {"zugame", "--message-box", "Error", "text"},
        {"zugame", "--message-box", "12", "Error", "text", "more"},
        {"zugame", "--message-box", "Error", "text", "12"},
        {"zugame", "--message-box", "0", "Error", "text"},
        {"zugame", "--message-box", "-12", "Error", "text"},
        {"zugame", "--message-box", "12x", "Error", "text"},
        {"zugame", "x--message-box", "12", "Error", "text"},
        {"zugame", "Error", "--message-box", "12", "text"},
    };
    for (const auto& argv : others)
        EXPECT_EQ(game::RunMessageBoxCopy(int(argv.size()), argv.data()), -1) << argv.size();
}

TEST_F(ProgramTest, CreateDumpsWritesEveryDumpAndAStartFromThemKeepsThem)
{
    ASSERT_EQ(Run({"--create-dumps"}), 0) << Log();
    for (const char* dump : kTextureDumps)
        EXPECT_TRUE(Exists(dump)) << dump;
    for (const char* dump : kOtherDumps)
        EXPECT_TRUE(Exists(dump)) << dump;

    // The declarations now come from the dumps: nothing is written again, and that is no failure.
    EXPECT_EQ(Run({"--create-dumps"}), 0) << Log();
    EXPECT_TRUE(LogHoldsInOrder({"dump of texture declarations not written: the start-up read it from its dump"}));
}

TEST_F(ProgramTest, DumpTexturesWritesTheTextureAndQuestDumpsOnly)
{
    ASSERT_EQ(Run({"--dump-textures"}), 0) << Log();
    for (const char* dump : kTextureDumps)
        EXPECT_TRUE(Exists(dump)) << dump;
    for (const char* dump : kOtherDumps)
        EXPECT_FALSE(Exists(dump)) << dump;
}

TEST_F(ProgramTest, ADumpThatCannotBeWrittenFailsTheRunButNotTheOtherDumps)
{
    // A folder where the clip dump goes: the file cannot replace it.
    ASSERT_EQ(mkdir("properties/clips.bindump", 0755), 0);
    EXPECT_EQ(Run({"--create-dumps"}), 1);
    EXPECT_TRUE(LogHoldsInOrder({"dump of clips could not be written"}));
    EXPECT_TRUE(Exists("properties/particles.bindump"));
    EXPECT_TRUE(Exists("properties/quest.bindump"));
}

TEST_F(ProgramTest, AFontDumpIsWrittenOnlyInsideTheResourcesFolder)
{
    // A font file beside the resources folder, named by a path that leaves it.
    const std::string sibling = userData.Path().substr(userData.Path().rfind('/') + 1);
    userData.Write("outside.xml", ReadFile("fonts/block.xml"));
    Write("properties/fonts.xml", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<fonts><font id='outside' "
                                  "image='font_atlas' file='../" + sibling + "/outside.xml'/></fonts>");
    EXPECT_EQ(Run({"--create-dumps"}), 0);
    EXPECT_FALSE(Exists(userData.File("outside.xml.bindump")));
    EXPECT_TRUE(LogHoldsInOrder({"would leave the resources folder; not written"}));
}

TEST_F(ProgramTest, ASecondCopyOnTheDataFolderEndsWithItsOwnStatus)
{
    // The running copy's lock, through another open file as another process holds it.
    const int running = open(userData.File("instance.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(running, 0);
    ASSERT_EQ(flock(running, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(Run({"--dump-textures"}), game::kExitAlreadyRunning);
    EXPECT_FALSE(Exists("properties/resources.bindump"));
    close(running);
    EXPECT_EQ(Run({"--dump-textures"}), 0) << Log();
}

class RefusingPlatform : public LoggingModePlatform
{
public:
    bool Init() override { return false; }
};

TEST_F(ProgramTest, AStartThatFailsEndsWithAFailureStatus)
{
    RefusingPlatform refusing;
    std::vector<const char*> argv = {"zugame", "--create-dumps"};
    game::CApp failing(&refusing);
    EXPECT_EQ(game::RunProgram(failing, int(argv.size()), argv.data()), 1);
    EndRunOn();
    EXPECT_FALSE(Exists("properties/resources.bindump"));
    EXPECT_TRUE(failing.IsShutdown());
}

} // namespace
} // namespace zu::test
